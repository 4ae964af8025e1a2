#pragma once

#include "cli/commandresult.h"

class FileList;
class OutputSink;
class StderrErrorReport;
struct CommandOptions;

// The ordinary pick: the window's extraction run over the file list, its rows streamed into the output as the run
// picks them; a picked line is copied from its file, never held.
class PickRowsCommand
{
public:
    PickRowsCommand(const CommandOptions &options, StderrErrorReport &report);

    // Abandoned when no file could be read; a usage error when the list is empty.
    CommandResult run(FileList &files, OutputSink &output);

private:
    const CommandOptions &m_options;
    StderrErrorReport &m_report;
};
