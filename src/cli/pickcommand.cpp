#include "cli/pickcommand.h"

#include "cli/dealcommand.h"
#include "cli/mergecommand.h"
#include "cli/outputsink.h"
#include "cli/partialcommand.h"
#include "cli/rowstreamwriter.h"
#include "cli/stderrerrorreport.h"
#include "cli/terminalprogress.h"
#include "core/productinfo.h"
#include "run/extractionrun.h"
#include "draw/randomsource.h"
#include "filelist/addfoldercommand.h"
#include "filelist/filelist.h"
#include "results/plainlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <map>
#include <string_view>

namespace {

constexpr const char *Prefix = "kestrand-pick: ";
// Where the error report places a failure; the command line shows only the description.
constexpr const char *Location = "in kestrand-pick ";

void printError(const std::string &text)
{
    const std::string line = Prefix + StderrErrorReport::oneLine(text) + "\n";
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool parseWholeNumber(const std::string &text, std::uint64_t &number)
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
    number = std::uint64_t(value);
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
    return "usage: kestrand-pick [OPTION]... [FILE]...\n"
           "Picks random lines or words from text files, as Kestrand's extraction does.\n"
           "\n"
           "  -m, --mode MODE        line-each (default): one line of each file\n"
           "                         line-all: one line out of all files' lines\n"
           "                         word-each: one word of each 65,536-byte block of each file\n"
           "                         word-all: the same, printed after all files were read\n"
           "  -n, --count K          K distinct picks per file, per block, or in all (line-all), in random\n"
           "                         order; a unit with fewer gives all it has; 0 gives none\n"
           "  -r, --repeat           draw with replacement: -n K draws, K may exceed the lines; without -n\n"
           "                         (line-all) draw until the output closes  (-r -n 10 FILE)\n"
           "      --prob P           keep each line (each word) with probability P, 0 < P <= 1, in input\n"
           "                         order  (--prob 0.01 FILE)\n"
           "      --in-order         write the picks in input order  (-n 100 --in-order log.txt)\n"
           "      --header           each file's first line is a header: never picked, written once, first\n"
           "                         (--header -n 10 --format csv data.csv)\n"
           "  -s, --seed N           repeatable draws: the same seed and inputs give the same output\n"
           "      --skip-empty       empty lines, words and files take no part in any pick\n"
           "      --with-source      start each row with FILE:LINE: where the pick stands\n"
           "      --folder DIR       add every file of the folder tree matching the extension in force\n"
           "      --ext EXT          extension for the --folder options that follow (default txt, * for any)\n"
           "      --dropped PATH     add a path as if dropped on the file list: folders are walked with\n"
           "                         every extension; hidden files (.name) and temporary files (~name) skipped\n"
           "      --list             print the file list, one path per line, instead of picking\n"
           "      --format FORMAT    plain (default): each row and a line feed\n"
           "                         aligned: the column-aligned text file; comma: the comma-delimited file\n"
           "                         csv: RFC 4180 records (with --with-source: file, line, text)\n"
           "  -o, --output FILE      write to FILE instead of standard output; an existing file is replaced\n"
           "                         only once something was read\n"
           "  -z, --zero-terminated  end rows and --list entries with NUL, not a line feed\n"
           "      --split I/N        line-all: read only the lines that start in the I-th (from 0) of N equal\n"
           "                         byte ranges of all files taken together (plain files only)\n"
           "      --partial          line-all: write a partial sample for --merge instead of rows\n"
           "      --partition ID     name this --partial run's partition (a whole number), for --seed\n"
           "      --merge            the FILEs are partials ('-' standard input): write the rows one run over\n"
           "                         all their lines would draw (with --partial: a merged partial)\n"
           "      --deal             line modes: deal from a shuffled deck kept between runs, so that no line\n"
           "                         comes twice until every line was dealt; then a new round (-n K: K cards)\n"
           "      --deal-status      print each deck's round and the lines left in it, instead of picking\n"
           "      --deal-reset       start the listed files' decks over\n"
           "      --no-index         count every file afresh, without the saved line counts and indexes\n"
           "  -h, --help             show this help\n"
           "  -V, --version          show the version\n"
           "\n"
           "FILE '-' reads standard input; a FIFO or a process substitution is read as it comes. Files that\n"
           "start with the gzip or zstd signature are read decompressed. '--' ends the options, so that a file\n"
           "name may start with '-'. Files, folders and dropped paths join the list in command-line order.\n"
           "Failures are reported on standard error. Exit status: 0 nothing failed, 1 something failed,\n"
           "2 usage error or no files.\n"
           "Deals are kept in $XDG_STATE_HOME/kestrand (~/.local/state/kestrand), line indexes and counts in\n"
           "$XDG_CACHE_HOME/kestrand (~/.cache/kestrand); removing those folders forgets them.\n";
}

namespace {
// Long options without a short one.
enum LongOnly : int {
    FolderOption = 256,
    ExtOption,
    DroppedOption,
    ListOption,
    FormatOption,
    SkipEmptyOption,
    WithSourceOption,
    InOrderOption,
    HeaderOption,
    ProbOption,
    DealOption = 400, // clear of the codes of PartialRequest::Option
    DealStatusOption,
    DealResetOption,
    NoIndexOption
};
} // namespace

bool PickCommand::takeSwitch(int code)
{
    static const std::map<int, bool PickCommand::*> switches = {{'h', &PickCommand::m_help},
                                                                {'V', &PickCommand::m_version},
                                                                {'z', &PickCommand::m_zeroTerminated},
                                                                {ListOption, &PickCommand::m_list},
                                                                {SkipEmptyOption, &PickCommand::m_skipEmpty},
                                                                {WithSourceOption, &PickCommand::m_withSource},
                                                                {'r', &PickCommand::m_repeat},
                                                                {InOrderOption, &PickCommand::m_inOrder},
                                                                {HeaderOption, &PickCommand::m_header},
                                                                {DealOption, &PickCommand::m_deal},
                                                                {DealStatusOption, &PickCommand::m_dealStatus},
                                                                {DealResetOption, &PickCommand::m_dealReset},
                                                                {NoIndexOption, &PickCommand::m_noIndex}};
    const auto found = switches.find(code);
    if (found == switches.end())
        return false;
    this->*(found->second) = true;
    return true;
}

std::string PickCommand::takeNamedValue(int code, const std::string &value)
{
    static const std::map<std::string, ExtractMode> modes = {{"line-each", ExtractMode::LineFromEachFile},
                                                             {"line-all", ExtractMode::LineFromAllFiles},
                                                             {"word-each", ExtractMode::WordFromEachFile},
                                                             {"word-all", ExtractMode::WordFromAllFiles}};
    static const std::map<std::string, PickCommand::Format> formats = {
        {"plain", Format::Plain}, {"aligned", Format::Aligned}, {"comma", Format::Comma}, {"csv", Format::Csv}};
    if (code == 'm') {
        const auto found = modes.find(value);
        if (found == modes.end())
            return "unknown mode '" + value + "' (line-each, line-all, word-each or word-all)";
        m_mode = found->second;
        return {};
    }
    const auto found = formats.find(value);
    if (found == formats.end())
        return "unknown format '" + value + "' (plain, aligned, comma or csv)";
    m_format = found->second;
    return {};
}

std::string PickCommand::takeNumber(int code, const std::string &value)
{
    std::uint64_t number = 0;
    const bool valid = parseWholeNumber(value, number);
    if (code == 's') {
        if (!valid)
            return "the seed must be a whole number from 0 to " + std::to_string(UINT64_MAX) + ": '" + value + "'";
        m_seed = number;
        return {};
    }
    // A count past the largest number means every line.
    const bool beyond =
        !value.empty() && value.size() >= 20 && value.find_first_not_of("0123456789") == std::string::npos;
    if (!valid && !beyond)
        return "the count must be a whole number: '" + value + "'";
    m_count = valid ? number : PickOptions::All;
    m_partial.countGiven = true;
    return {};
}

std::string PickCommand::takeOption(int code, const std::string &value, std::string &extension)
{
    if (takeSwitch(code))
        return {};
    switch (code) {
    case 'm':
    case FormatOption:
        return takeNamedValue(code, value);
    case 's':
    case 'n':
        return takeNumber(code, value);
    case ExtOption:
        if (value.empty())
            return "the extension must not be empty";
        extension = value;
        break;
    case FolderOption:
        m_intakes.push_back({Intake::Folder, withoutTrailingSlashes(value), extension});
        break;
    case DroppedOption:
        m_intakes.push_back({Intake::Dropped, value, {}});
        break;
    case 'o':
        if (value.empty())
            return "the output path must not be empty";
        m_output = value;
        break;
    case ProbOption:
        return takeProbability(value);
    case 1: // a file, in its place among the options
        m_intakes.push_back({Intake::File, value, {}});
        break;
    default:
        return m_partial.take(code, value);
    }
    return {};
}

namespace {
const option longOptions[] = {{"mode", required_argument, nullptr, 'm'},
                              {"count", required_argument, nullptr, 'n'},
                              {"seed", required_argument, nullptr, 's'},
                              {"output", required_argument, nullptr, 'o'},
                              {"zero-terminated", no_argument, nullptr, 'z'},
                              {"help", no_argument, nullptr, 'h'},
                              {"version", no_argument, nullptr, 'V'},
                              {"folder", required_argument, nullptr, FolderOption},
                              {"ext", required_argument, nullptr, ExtOption},
                              {"dropped", required_argument, nullptr, DroppedOption},
                              {"list", no_argument, nullptr, ListOption},
                              {"format", required_argument, nullptr, FormatOption},
                              {"skip-empty", no_argument, nullptr, SkipEmptyOption},
                              {"with-source", no_argument, nullptr, WithSourceOption},
                              {"split", required_argument, nullptr, PartialRequest::SplitOption},
                              {"partition", required_argument, nullptr, PartialRequest::PartitionOption},
                              {"partial", no_argument, nullptr, PartialRequest::PartialOption},
                              {"merge", no_argument, nullptr, PartialRequest::MergeOption},
                              {"repeat", no_argument, nullptr, 'r'},
                              {"in-order", no_argument, nullptr, InOrderOption},
                              {"header", no_argument, nullptr, HeaderOption},
                              {"prob", required_argument, nullptr, ProbOption},
                              {"deal", no_argument, nullptr, DealOption},
                              {"deal-status", no_argument, nullptr, DealStatusOption},
                              {"deal-reset", no_argument, nullptr, DealResetOption},
                              {"no-index", no_argument, nullptr, NoIndexOption},
                              {nullptr, 0, nullptr, 0}};
} // namespace

std::string PickCommand::parse(int argc, char **argv)
{
    // '-': files come back in their place among the options, so the list keeps the command line's order.
    // ':': a missing value is told apart from an unknown option. The messages are ours.
    static const char shortOptions[] = "-:m:n:s:o:rzhV";
    std::string extension = "txt";
    ::opterr = 0;
    ::optind = 0; // glibc: start afresh, as for a new command line
    for (;;) {
        const int code = ::getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        if (code == -1)
            break;
        // What was typed, for the messages: the argument getopt just looked at.
        const std::string typed = ::optind > 0 && ::optind <= argc ? argv[::optind - 1] : "";
        const std::string name = typed.substr(0, typed.find('='));
        if (code == ':')
            return "option " + (name.rfind("--", 0) == 0 ? name : "-" + std::string(1, char(::optopt))) +
                   " needs a value";
        if (code == '?') {
            if (::optopt != 0 && name.rfind("--", 0) != 0)
                return "unknown option -" + std::string(1, char(::optopt));
            for (const option *known = longOptions; known->name; ++known)
                if (name == std::string("--") + known->name)
                    return "option " + name + " takes no value";
            return "unknown option " + name;
        }
        const std::string error = takeOption(code, ::optarg ? ::optarg : "", extension);
        if (!error.empty())
            return error;
    }
    // What follows "--" is files, whatever they look like.
    for (int i = ::optind; i < argc; ++i)
        m_intakes.push_back({Intake::File, argv[i], {}});
    return checkCombinations();
}

std::string PickCommand::checkCombinations()
{
    if (m_zeroTerminated && m_format != Format::Plain && !m_list)
        return "-z ends plain rows and --list entries; it does not apply to --format " +
               std::string(m_format == Format::Aligned ? "aligned"
                           : m_format == Format::Comma ? "comma"
                                                       : "csv");
    if (const std::string kinds = checkKinds(); !kinds.empty())
        return kinds;
    const bool dealing = m_deal || m_dealStatus || m_dealReset;
    if (dealing && m_mode != ExtractMode::LineFromEachFile && m_mode != ExtractMode::LineFromAllFiles)
        return "--deal deals lines, whose text knows them again in the next run: use -m line-each or line-all";
    if (dealing && m_partial.active())
        return "--deal keeps its deck in one place: it does not go with --split, --partial or --merge";
    if (m_partial.active()) {
        m_partial.header = m_header;
        m_partial.probability = m_probabilityText;
        m_partial.probabilityValue = m_probability;
        m_partial.mode = m_mode;
        m_partial.count = m_count;
        m_partial.seed = m_seed;
        m_partial.skipEmpty = m_skipEmpty;
        m_partial.withSource = m_withSource;
        m_partial.zeroTerminated = m_zeroTerminated;
        m_partial.plainFormat = m_format == Format::Plain;
        m_partial.output = m_output;
        return m_partial.check();
    }
    return {};
}

std::string PickCommand::takeProbability(const std::string &value)
{
    char *end = nullptr;
    const double p = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(p) || p <= 0 || p > 1)
        return "--prob takes a probability above 0 and at most 1: '" + value + "'";
    // The shortest text that reads back as the same number, so that 0.3 stays 0.3 in the partials.
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, p);
        if (std::strtod(text, nullptr) == p)
            break;
    }
    m_probabilityText = text;
    m_probability = p;
    return {};
}

std::string PickCommand::checkKinds() const
{
    if (m_probability > 0 && m_partial.countGiven)
        return "--prob keeps each line or word by its probability; -n does not apply";
    if (m_probability > 0 && m_repeat)
        return "--prob keeps each line or word at most once; -r does not apply";
    if (m_repeat && m_inOrder)
        return "-r draws with replacement, one draw after another; sorted into input order the draws would no "
               "longer be independent, so --in-order does not apply";
    if (m_repeat && !m_partial.countGiven && m_mode != ExtractMode::LineFromAllFiles)
        return "-r without -n draws without end over all files' lines: it needs -m line-all";
    if ((m_repeat || m_inOrder) && m_partial.active())
        return "--split, --partition, --partial and --merge draw their own way; -r and --in-order do not apply";
    return {};
}

int PickCommand::run(int argc, char **argv)
{
    const std::string error = parse(argc, argv);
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
        std::printf("kestrand-pick (%s) %s\n"
                    "Copyright (C) 2026 The Kestrand developers.\n"
                    "License MIT: <https://opensource.org/licenses/MIT>.\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n",
                    ProductInfo::Name, ProductInfo::Version);
        return 0;
    }
    StderrErrorReport report(Prefix);
    FileList files;
    takeIntakes(report, files);
    OutputSink output(m_output);
    const int failed = m_list                        ? listFiles(files, output)
                       : m_dealStatus || m_dealReset ? tellDeals(files, output, report)
                                                     : pickRows(files, output, report);
    if (failed != 0)
        return failed;
    return report.reports() > 0 ? 1 : 0;
}

void PickCommand::takeIntakes(ErrorReport &report, FileList &files) const
{
    // The walk needs nothing of a window: no chooser, no prompt, no events to let through.
    const Services none;
    AddFolderCommand intake(none, report, files, Location, Location);
    // Unlike the window, the command line names every folder it cannot walk.
    intake.setReportsUnreadableFolders(true);
    for (const Intake &taken : m_intakes) {
        if (taken.kind == Intake::File)
            files.append(taken.path);
        else if (taken.kind == Intake::Folder)
            intake.addFolderTree(taken.path, "*." + taken.extension);
        else
            intake.dropPaths({taken.path});
    }
}

int PickCommand::listFiles(FileList &files, OutputSink &output) const
{
    if (!output.open()) {
        printError(output.error());
        return 1;
    }
    for (int i = 1; i <= files.count(); ++i) {
        output.write(files.textAt(i));
        output.write(m_zeroTerminated ? PlainLayout::Nul : PlainLayout::LineFeed);
    }
    if (!output.finish()) {
        printError(output.error());
        return 1;
    }
    return 0;
}

PickOptions PickCommand::pickOptions() const
{
    PickOptions options;
    options.mode = m_mode;
    options.count = m_count;
    options.skipEmpty = m_skipEmpty;
    options.withSource = m_withSource;
    options.acceptStreams = true;
    options.repeat = m_repeat;
    options.probability = m_probability;
    options.inOrder = m_inOrder;
    options.header = m_header;
    // Repeats without a count go on until the output closes.
    if (m_repeat && !m_partial.countGiven)
        options.count = PickOptions::All;
    options.deal = m_deal;
    options.useIndex = !m_noIndex;
    return options;
}

int PickCommand::tellDeals(FileList &files, OutputSink &output, ErrorReport &report) const
{
    if (files.count() == 0) {
        printError("No files added.");
        return 2;
    }
    DealCommand deals(m_mode, m_skipEmpty, report);
    if (m_dealReset)
        deals.reset(files);
    return m_dealStatus ? deals.writeStatus(files, output) : 0;
}

int PickCommand::pickRows(FileList &files, OutputSink &output, ErrorReport &report) const
{
    // Rows go to the output as the run picks them; a picked line is copied from its file, never held.
    const RowStreamWriter::Layout layout = m_format == Format::Aligned ? RowStreamWriter::Layout::Aligned
                                           : m_format == Format::Comma ? RowStreamWriter::Layout::Comma
                                           : m_format == Format::Csv   ? RowStreamWriter::Layout::Csv
                                                                       : RowStreamWriter::Layout::Plain;
    if (m_partial.active()) {
        PartialRequest request = m_partial;
        request.layout = layout;
        return request.merge ? MergeCommand(request).run(files) : PartialCommand(request).run(files);
    }
    RowStreamWriter rows(output, layout, "Results");
    if (m_zeroTerminated)
        rows.setRowTerminator(PlainLayout::Nul);
    // No picks asked for: an empty output, nothing read.
    if (m_count == 0 && m_probability == 0) {
        const bool opened = rows.finish();
        if (!opened || !output.finish()) {
            printError(output.error());
            return 1;
        }
        return 0;
    }
    RandomSource random = m_seed ? RandomSource::seeded(*m_seed) : RandomSource();
    TerminalProgress progress(2, files.count());
    ExtractionRun run(report, Location);
    const RunOutcome outcome =
        run.start(files, rows, pickOptions(), random, [&](const RunProgress &, bool) { progress.show(); });
    progress.finish();
    if (outcome.noFiles) {
        printError("No files added.");
        return 2;
    }
    // Nothing could be read: an existing output keeps what it holds.
    if (outcome.filesRead == 0) {
        output.abandon();
        return 0;
    }
    const bool opened = rows.finish();
    for (const std::string &failure : rows.lateFailures())
        printError(failure);
    if (!opened || !output.finish()) {
        printError(output.error());
        return 1;
    }
    return rows.lateFailures().empty() ? 0 : 1;
}
