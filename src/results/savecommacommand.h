#pragma once

#include "results/saveresultscommand.h"

// The "Save As Comma Delimited" button: the rows comma-delimited. The writer asks before overwriting, so the
// question comes while the busy pointer already shows.
class SaveCommaCommand : public SaveResultsCommand
{
public:
    // location is the place the error report names for the command's failures: the caller's.
    SaveCommaCommand(const Services &services, ErrorReport &report, ResultList &results, std::string location);

protected:
    void write(const ListviewTable &rows, const std::string &path) override;
};
