#pragma once

#include "cli/partialrequest.h"

class FileList;
struct PartialOptions;

// A line-all run that can be one partition of a distributed sample: it has the engine read all listed files, or
// with --split I/N only the lines that start in the I-th of N byte ranges of the files taken together, and keep the
// K lines with the smallest random keys (or, with --prob, each line by its probability). It writes them as rows, or
// with --partial as a partial for --merge.
class PartialCommand
{
public:
    explicit PartialCommand(const PartialRequest &request);

    // Exit status as the tool's: 0, 1 something failed, 2 usage error or no files.
    int run(FileList &files);

private:
    // What the engine is asked to draw.
    PartialOptions drawOptions() const;

    const PartialRequest &m_request;
};
