/*
 * Runs the command-line tool from start to finish. It parses the options and answers help or
 * version directly. It builds and checks the file list before the output is opened, then
 * dispatches to one command inside a try that turns a Failure into an abandoned result. The output
 * is finished only when the result does not ask to abandon it, and the result's whenWhole callback
 * runs only after that finish returns. The exit status is worked out last, from the result's usage
 * error, its refusal and the report count.
 */
#include "cli/pickcommand.h"

#include "cli/commandlineparser.h"
#include "cli/dealcommand.h"
#include "cli/fileintake.h"
#include "cli/mergecommand.h"
#include "cli/outputsink.h"
#include "cli/partialcommand.h"
#include "cli/pickrowscommand.h"
#include "cli/stderrerrorreport.h"
#include "core/failure.h"
#include "core/productinfo.h"
#include "filelist/filelist.h"
#include "results/plainlayout.h"

#include <cerrno>
#include <cstdio>
#include <variant>

int PickCommand::run(int argc, char **argv)
{
    StderrErrorReport report;
    // A command line that does not parse is refused with exit 2 before any file is taken or any
    // output is touched.
    const std::variant<CommandOptions, UsageError> parsed = CommandLineParser::parse(argc, argv);
    if (const UsageError *error = std::get_if<UsageError>(&parsed)) {
        report.refuse(*error);
        return 2;
    }
    const CommandOptions &options = std::get<CommandOptions>(parsed);
    if (options.help)
        return tell(CommandLineParser::usage(), report);
    if (options.version)
        return tell(std::string("kestrand-pick (") + ProductInfo::Name + ") " + ProductInfo::Version +
                        "\n"
                        "Copyright (C) 2026 The Kestrand developers.\n"
                        "License MIT: <https://opensource.org/licenses/MIT>.\n"
                        "This is free software: you are free to change and redistribute it.\n"
                        "There is NO WARRANTY, to the extent permitted by law.\n",
                    report);
    FileList files;
    FileIntake::take(options.intakes, report, files);
    // A refused list exits 2 here, so an existing output file is never opened or truncated for it.
    if (const std::optional<UsageError> error = refusalOfTheList(options, files)) {
        report.refuse(*error);
        return 2;
    }
    OutputSink output(options.output);
    CommandResult result;
    try {
        // Opening inside the try means an open that throws is reported and abandoned like a
        // failing command.
        output.open();
        result = dispatch(options, files, output, report);
    } catch (const Failure &failure) {
        report.fail(failure);
        result = CommandResult::abandoned();
    }
    // whenWhole follows finish inside the same try, so a finish that throws skips it; a commit
    // such as the deals' happens only with a whole output.
    if (result.output == CommandResult::Output::Abandon) {
        output.abandon();
    } else {
        try {
            output.finish();
            if (result.whenWhole)
                result.whenWhole();
        } catch (const Failure &failure) {
            report.fail(failure);
        }
    }
    // The usage error is reported after the output is settled, so its message follows any rows on
    // a shared terminal.
    if (result.usage) {
        report.refuse(*result.usage);
        return 2;
    }
    if (result.refused)
        return 2;
    // refuse() counts as a report too, but those paths already returned 2; here any failure
    // reported along the way, including a failed finish, gives 1.
    return report.reports() > 0 ? 1 : 0;
}

int PickCommand::tell(const std::string &text, StderrErrorReport &report)
{
    // A usage or version text that did not reach standard output (a full disk, a closed pipe) is a failure like
    // any other output's, not a silent success.
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    // errno is read at once, because building and reporting the failure could overwrite it.
    const int err = errno;
    report.fail(Failure::fromErrno(err, "standard output"));
    return 1;
}

std::optional<UsageError> PickCommand::refusalOfTheList(const CommandOptions &options, const FileList &files)
{
    if (files.count() > 0 || options.list)
        return std::nullopt;
    // The merge test comes before active() because active() is also true for --merge, which has
    // its own message.
    if (options.partial.merge)
        return UsageError{"--merge needs partials: files, or '-' for standard input"};
    if (options.partial.active())
        return UsageError{"no files to read"};
    // Nothing asked for needs no files: an empty output.
    if (!options.dealStatus && !options.dealReset && options.pick.count == 0 && options.pick.probability == 0)
        return std::nullopt;
    return UsageError{"No files added."};
}

CommandResult PickCommand::dispatch(const CommandOptions &options, FileList &files, OutputSink &output,
                                    StderrErrorReport &report)
{
    // The order decides between options given together: --list wins over the deal options, which
    // win over --merge, then the partial options, then the ordinary pick.
    if (options.list) {
        listFiles(options, files, output);
        return {};
    }
    if (options.dealStatus || options.dealReset) {
        tellDeals(options, files, output, report);
        // A reset alone writes nothing: an existing output keeps what it holds.
        return options.dealStatus ? CommandResult() : CommandResult::abandoned();
    }
    if (options.partial.merge)
        return MergeCommand(options, report).run(files, output);
    if (options.partial.active())
        return PartialCommand(options, report).run(files, output);
    return PickRowsCommand(options, report).run(files, output);
}

void PickCommand::listFiles(const CommandOptions &options, const FileList &files, OutputSink &output)
{
    // FileList positions run from 1 to count() inclusive.
    for (int i = 1; i <= files.count(); ++i) {
        output.write(files.textAt(i));
        output.write(options.zeroTerminated ? PlainLayout::Nul : PlainLayout::LineFeed);
    }
}

void PickCommand::tellDeals(const CommandOptions &options, FileList &files, OutputSink &output,
                            StderrErrorReport &report)
{
    DealCommand deals(options.pick, report);
    // Resetting before writing the status means --deal-reset with --deal-status shows the decks
    // after the reset.
    if (options.dealReset)
        deals.reset(files);
    if (options.dealStatus)
        deals.writeStatus(files, output);
}
