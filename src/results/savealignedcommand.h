#pragma once

#include "results/saveresultscommand.h"

// The "Save Results As Text File" button: the rows as aligned text, after the program's own question whether to
// replace an existing file.
class SaveAlignedCommand : public SaveResultsCommand
{
public:
    // location is the place the error report names for the command's failures: the caller's.
    SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results, std::string location);

protected:
    void write(const ListviewTable &rows, const std::string &path) override;
};
