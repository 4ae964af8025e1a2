#pragma once

#include "cli/commandresult.h"

class FileList;
class OutputSink;
class StderrErrorReport;
struct CommandOptions;
struct PartialOptions;

// A line-all run that can be one partition of a distributed sample: it has the engine read all listed files, or
// with --split I/N only the lines that start in the I-th of N byte ranges of the files taken together, and keep the
// K lines with the smallest random keys (or, with --prob, each line by its probability). It writes them as rows, or
// with --partial as a partial for --merge.
class PartialCommand
{
public:
    PartialCommand(const CommandOptions &options, StderrErrorReport &report);

    // Abandoned when no file could be read; a usage error when a file cannot be split.
    CommandResult run(FileList &files, OutputSink &output);

private:
    // Writes the partial's lines as the draw gives them up, once the run read something or reported nothing.
    class Lines;

    // What the engine is asked to draw.
    PartialOptions drawOptions() const;

    const CommandOptions &m_options;
    StderrErrorReport &m_report;
};
