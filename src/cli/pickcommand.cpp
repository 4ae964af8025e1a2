#include "cli/pickcommand.h"

#include "cli/consolemessagebox.h"
#include "cli/idleeventpump.h"
#include "cli/outputsink.h"
#include "cli/pointerholder.h"
#include "cli/rowstreamwriter.h"
#include "cli/sessionsettingsstore.h"
#include "cli/stderrerrorreport.h"
#include "core/productinfo.h"
#include "extract/extractionrun.h"
#include "extract/modeselection.h"
#include "extract/randomsource.h"
#include "filelist/addfoldercommand.h"
#include "filelist/filelist.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr const char *Prefix = "kestrand-pick: ";

void printError(const std::string &text)
{
    const std::string line = Prefix + StderrErrorReport::oneLine(text) + "\n";
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool parseSeed(const std::string &text, std::uint64_t &seed)
{
    if (text.empty() || text.size() > 20)
        return false;
    unsigned __int128 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > UINT64_MAX)
        return false;
    seed = std::uint64_t(value);
    return true;
}

std::string withoutTrailingSlashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string PickCommand::usage()
{
    return "usage: kestrand-pick [OPTION]... FILE...\n"
           "Picks random lines or words from text files, as Kestrand's extraction does.\n"
           "\n"
           "  --mode MODE      line-each (default): one line of each file\n"
           "                   line-all: one line out of all files' lines\n"
           "                   word-each: one word of each 65,536-byte block of each file\n"
           "                   word-all: the same, printed after all files were read\n"
           "  --seed N         repeatable draws: the same seed and files give the same output\n"
           "  --folder DIR     add every file of the folder tree matching the extension in force\n"
           "  --ext EXT        extension for the --folder options that follow (default txt, * for any)\n"
           "  --dropped PATH   add a path as if dropped on the file list (folders are walked)\n"
           "  --list           print the file list, one path per line, instead of picking\n"
           "  --format FORMAT  plain (default): each row and a line feed\n"
           "                   aligned: the column-aligned text file; comma: the comma-delimited file\n"
           "  --output FILE    write to FILE (replaced) instead of standard output\n"
           "  --help           show this help\n"
           "  --version        show the version\n"
           "\n"
           "Files, folders and dropped paths join the list in command-line order. Failures are reported on\n"
           "standard error. Exit status: 0 nothing failed, 1 something failed, 2 usage error or no files.\n";
}

std::string PickCommand::parse(const std::vector<std::string> &arguments)
{
    static const std::map<std::string, ExtractMode> modes = {{"line-each", ExtractMode::LineFromEachFile},
                                                             {"line-all", ExtractMode::LineFromAllFiles},
                                                             {"word-each", ExtractMode::WordFromEachFile},
                                                             {"word-all", ExtractMode::WordFromAllFiles}};
    static const std::map<std::string, Format> formats = {
        {"plain", Format::Plain}, {"aligned", Format::Aligned}, {"comma", Format::Comma}};
    static const std::vector<std::string> takingValues = {"--mode",    "--seed",   "--folder", "--ext",
                                                          "--dropped", "--format", "--output"};

    std::string extension = "txt";
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            m_intakes.push_back({Intake::File, argument, {}});
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        const std::size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
            hasValue = true;
        }
        const bool takesValue = std::find(takingValues.begin(), takingValues.end(), argument) != takingValues.end();
        if (takesValue && !hasValue) {
            if (i + 1 >= arguments.size())
                return "option " + argument + " needs a value";
            value = arguments[++i];
        } else if (!takesValue && hasValue) {
            return "option " + argument + " takes no value";
        }

        if (argument == "--help") {
            m_help = true;
        } else if (argument == "--version") {
            m_version = true;
        } else if (argument == "--list") {
            m_list = true;
        } else if (argument == "--mode") {
            const auto found = modes.find(value);
            if (found == modes.end())
                return "unknown mode '" + value + "' (line-each, line-all, word-each or word-all)";
            m_mode = found->second;
        } else if (argument == "--format") {
            const auto found = formats.find(value);
            if (found == formats.end())
                return "unknown format '" + value + "' (plain, aligned or comma)";
            m_format = found->second;
        } else if (argument == "--seed") {
            std::uint64_t seed = 0;
            if (!parseSeed(value, seed))
                return "the seed must be a whole number from 0 to " + std::to_string(UINT64_MAX) + ": '" + value + "'";
            m_seed = seed;
        } else if (argument == "--ext") {
            if (value.empty())
                return "the extension must not be empty";
            extension = value;
        } else if (argument == "--folder") {
            m_intakes.push_back({Intake::Folder, withoutTrailingSlashes(value), extension});
        } else if (argument == "--dropped") {
            m_intakes.push_back({Intake::Dropped, value, {}});
        } else if (argument == "--output") {
            if (value.empty())
                return "the output path must not be empty";
            m_output = value;
        } else {
            return "unknown option " + argument;
        }
    }
    return {};
}

int PickCommand::run(int argc, char **argv)
{
    const std::string error = parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!error.empty()) {
        printError(error);
        std::fputs("Try 'kestrand-pick --help' for more information.\n", stderr);
        return 2;
    }
    if (m_help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (m_version) {
        std::printf("kestrand-pick %s\n", ProductInfo::Version);
        return 0;
    }

    ConsoleMessageBox messages(Prefix);
    IdleEventPump pump;
    PointerHolder pointer;
    SessionSettingsStore settings;
    Services services;
    services.messages = &messages;
    services.pump = &pump;
    services.pointer = &pointer;
    services.settings = &settings;
    services.applicationTitle = ProductInfo::Name;
    StderrErrorReport report(Prefix);

    FileList files;
    for (const Intake &intake : m_intakes) {
        // Unlike the window, the command line names every folder it cannot walk.
        AddFolderCommand intakeCommand(services, report, files);
        intakeCommand.setReportsUnreadableFolders(true);
        if (intake.kind == Intake::File)
            files.append(intake.path);
        else if (intake.kind == Intake::Folder)
            intakeCommand.addFolderTree(intake.path, "*." + intake.extension);
        else
            intakeCommand.dropPaths({intake.path});
    }

    OutputSink output(m_output);
    if (m_list) {
        if (!output.open()) {
            printError(output.error());
            return 1;
        }
        for (int i = 1; i <= files.count(); ++i) {
            output.write(files.textAt(i));
            output.write("\n");
        }
        if (!output.finish()) {
            printError(output.error());
            return 1;
        }
        return report.reports() > 0 ? 1 : 0;
    }

    const bool noFiles = files.count() == 0;
    // Rows go to the output as the run picks them; a picked line is copied from its file, never held.
    const RowStreamWriter::Layout layout = m_format == Format::Aligned ? RowStreamWriter::Layout::Aligned
                                           : m_format == Format::Comma ? RowStreamWriter::Layout::Comma
                                                                       : RowStreamWriter::Layout::Plain;
    RowStreamWriter rows(output, layout, "Results");
    ModeSelection modes(settings);
    modes.setOption(int(m_mode) + 1, true);
    RandomSource random = m_seed ? RandomSource::seeded(*m_seed) : RandomSource();
    ExtractionRun run(services, report, files, rows, modes, random);
    run.start();
    if (noFiles)
        return 2;
    // Nothing could be read: an existing output keeps what it holds.
    if (run.filesRead() == 0) {
        output.abandon();
        return report.reports() > 0 ? 1 : 0;
    }

    const bool opened = rows.finish();
    for (const std::string &failure : rows.lateFailures())
        printError(failure);
    if (!opened || !output.finish()) {
        printError(output.error());
        return 1;
    }
    if (!rows.lateFailures().empty())
        return 1;
    return report.reports() > 0 ? 1 : 0;
}
