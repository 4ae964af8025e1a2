#pragma once

#include "cli/commandresult.h"

#include <optional>
#include <string>

class FileList;
class OutputSink;
class StderrErrorReport;
struct CommandOptions;
struct PartialSample;

// --merge: reads partials (files, '-' for standard input; one file may hold several, concatenated) and writes
// the rows a single run over all their lines would have drawn, or with --partial the merged partial again, so
// that merges can form a tree. A partial that is damaged, of another version or that does not fit the others is
// refused, naming its file, and nothing is written.
class MergeCommand
{
public:
    MergeCommand(const CommandOptions &options, StderrErrorReport &report);

    // Refused inputs: partials that do not fit together or that do not fit the options given. Abandoned: a
    // partial unreadable, damaged or of another version.
    CommandResult run(const FileList &files, OutputSink &output);

private:
    // Why the options given do not fit the partials, or nothing.
    std::optional<std::string> misfitOfOptions(const PartialSample &first) const;

    const CommandOptions &m_options;
    StderrErrorReport &m_report;
};
