#pragma once

#include "cli/commandresult.h"

#include <optional>

class FileList;
class OutputSink;
class StderrErrorReport;
struct CommandOptions;

// kestrand-pick: parses the command line (CommandLineParser), builds the file list (FileIntake), hands the work
// to the command the options ask for (the file list, the decks, a merge, a partial run or the ordinary pick) and
// owns the output around it: opened before the command, finished or abandoned after it. Every message goes
// through one error report on standard error.
class PickCommand
{
public:
    // Exit status: 0 nothing failed, 1 something was reported, 2 a usage error, refused partials or no files.
    int run(int argc, char **argv);

private:
    // --help or --version: text to standard output; 1 (reported) when it did not get there whole.
    static int tell(const std::string &text, StderrErrorReport &report);
    // The usage error of a list the command cannot work on, found before the output is touched.
    static std::optional<UsageError> refusalOfTheList(const CommandOptions &options, const FileList &files);
    static CommandResult dispatch(const CommandOptions &options, FileList &files, OutputSink &output,
                                  StderrErrorReport &report);
    // --list: the file list, one path per entry.
    static void listFiles(const CommandOptions &options, const FileList &files, OutputSink &output);
    // --deal-status or --deal-reset instead of picking (cli/dealcommand.h).
    static void tellDeals(const CommandOptions &options, FileList &files, OutputSink &output,
                          StderrErrorReport &report);
};
