/*
 * Turns a command line into CommandOptions or the first UsageError found, in two passes. First,
 * readArguments hands each getopt_long code to take, which sets a switch through takeSwitch or
 * checks and stores a value through a take* method. Files, folders and dropped paths join intakes
 * in command-line order. Then checkCombinations refuses options that do not go together and fills
 * in settings that depend on several options. The parser's own members carry state from one option
 * to later ones: the --ext in force, whether -m and -d were typed, and which field option came
 * first.
 */
#include "cli/commandlineparser.h"

#include "cli/numberparser.h"
#include "platform/userfolders.h"

#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <iterator>
#include <map>
#include <utility>

namespace {

// Long options without a short one.
enum LongOnly : int {
    // Codes start at 256, past every byte value. getopt_long's return for these options therefore
    // never equals a short option's letter, the 1 it returns for a file, or its '?' and ':'.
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
    SplitOption,
    PartitionOption,
    PartialOption,
    MergeOption,
    DealOption,
    DealStatusOption,
    DealResetOption,
    NoIndexOption,
    CsvOption,
    GroupByOption,
    WeightOption,
    KeyOption
};

// Each entry has a null flag pointer, so getopt_long returns the entry's last value. The all-null
// entry ends the table, both for getopt_long and for the scan of known names in readArguments.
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
                              {"split", required_argument, nullptr, SplitOption},
                              {"partition", required_argument, nullptr, PartitionOption},
                              {"partial", no_argument, nullptr, PartialOption},
                              {"merge", no_argument, nullptr, MergeOption},
                              {"repeat", no_argument, nullptr, 'r'},
                              {"in-order", no_argument, nullptr, InOrderOption},
                              {"header", no_argument, nullptr, HeaderOption},
                              {"prob", required_argument, nullptr, ProbOption},
                              {"deal", no_argument, nullptr, DealOption},
                              {"deal-status", no_argument, nullptr, DealStatusOption},
                              {"deal-reset", no_argument, nullptr, DealResetOption},
                              {"no-index", no_argument, nullptr, NoIndexOption},
                              {"delimiter", required_argument, nullptr, 'd'},
                              {"csv", no_argument, nullptr, CsvOption},
                              {"group-by", required_argument, nullptr, GroupByOption},
                              {"weight", required_argument, nullptr, WeightOption},
                              {"key", required_argument, nullptr, KeyOption},
                              {nullptr, 0, nullptr, 0}};

// The modes' names as -m takes them: spelled here and nowhere else.
constexpr std::pair<const char *, ExtractMode> ModeNames[] = {{"line-each", ExtractMode::LineFromEachFile},
                                                              {"line-all", ExtractMode::LineFromAllFiles},
                                                              {"word-each", ExtractMode::WordFromEachFile},
                                                              {"word-all", ExtractMode::WordFromAllFiles}};

std::string nameOf(ExtractMode mode)
{
    // Looks the mode up in ModeNames; a mode missing from the table gets the first name,
    // line-each.
    for (const auto &[name, known] : ModeNames)
        if (known == mode)
            return name;
    return ModeNames[0].first;
}

std::string withoutTrailingSlashes(std::string folder)
{
    // Drops trailing slashes but keeps a lone one: "data//" becomes "data", "/" stays "/", and
    // "//" becomes "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

UsageError refused(std::string text)
{
    return UsageError{std::move(text)};
}

} // namespace

std::string CommandLineParser::usage()
{
    // The help text, with the folders that keep deals and line indexes spliced in from
    // UserFolders.
    return "usage: kestrand-pick [OPTION]... [FILE]...\n"
           "Picks random lines or words from text files, as Kestrand's extraction does.\n"
           "\n"
           "  -m, --mode MODE        line-each (default): one line of each file\n"
           "                         line-all: one line out of all files' lines\n"
           "                         word-each: one word of each 65,536-byte block of each file\n"
           "                         word-all: the same, printed after all files were read\n"
           "  -n, --count K          K distinct picks per file, per block, or in all (line-all), in random\n"
           "                         order; a unit with fewer gives all it has; 0 gives none\n"
           "  -n, --count P%         line modes: round(N*P/100) of the N lines, 0 <= P <= 100  (-n 10% x.log)\n"
           "  -r, --repeat           draw with replacement: -n K draws, K may exceed the lines; without -n\n"
           "                         (line-all) draw until the output closes  (-r -n 10 FILE)\n"
           "      --prob P           keep each line (each word) with probability P, 0 < P <= 1, in input\n"
           "                         order  (--prob 0.01 FILE)\n"
           "      --in-order         write the picks in input order  (-n 100 --in-order log.txt)\n"
           "  -d, --delimiter C      the byte between fields (default TAB; ',' with --csv; '\\t' is TAB)\n"
           "      --csv              read fields as RFC 4180 records: quoted fields, doubled quotes, line\n"
           "                         breaks inside quotes\n"
           "      --group-by FIELD   -n K lines of each distinct value of FIELD (a number from 1, or a name\n"
           "                         with --header); groups in order of first appearance  (--header\n"
           "                         --group-by country -n 10 -m line-all sales.tsv)\n"
           "      --weight FIELD     -n K lines drawn one after another, each with chance proportional to its\n"
           "                         weight among those left; with -r, K independent draws  (--header\n"
           "                         --weight amount -n 1000 -m line-all sales.tsv)\n"
           "      --key FIELD        every line of a key or none: --prob P keeps the keys whose seeded hash\n"
           "                         falls below P, -n K the K keys of smallest hash  (--key user_id\n"
           "                         --prob 0.01 --header -s 7 events.tsv)\n"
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
           "      --partial          line-all: write a partial sample for --merge instead of rows (also by\n"
           "                         --group-by, --weight or --key; not -n P% or -r)\n"
           "      --partition ID     name this --partial run's partition (a whole number), for --seed\n"
           "      --merge            the FILEs are partials ('-' standard input): write the rows one run over\n"
           "                         all their lines would draw (with --partial: a merged partial)\n"
           "      --deal             line modes: deal from a shuffled deck kept between runs, so that no line\n"
           "                         comes twice until every line was dealt; then a new round (-n K: K cards;\n"
           "                         a deck is the set of its files; not with --prob, -r or --in-order)\n"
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
           "Deals are kept in " +
           UserFolders::stateFolderRule() + ", line indexes and counts in\n" + UserFolders::cacheFolderRule() +
           "; removing those folders forgets them.\n";
}

std::variant<CommandOptions, UsageError> CommandLineParser::parse(int argc, char **argv)
{
    // A fresh parser for each call, so the --ext in force and the given-flags start over. The
    // combination checks wait until every argument is read, because options may come in any order.
    CommandLineParser parser;
    // Each pass hands back the first UsageError it meets. The options are returned only when
    // neither pass found one.
    if (std::optional<UsageError> error = parser.readArguments(argc, argv))
        return std::move(*error);
    if (std::optional<UsageError> error = parser.checkCombinations())
        return std::move(*error);
    return std::move(parser.m_options);
}

std::optional<UsageError> CommandLineParser::readArguments(int argc, char **argv)
{
    // '-': files come back in their place among the options, so the list keeps the command line's order.
    // ':': a missing value is told apart from an unknown option. The messages are ours.
    static const char shortOptions[] = "-:m:n:s:o:d:rzhV";
    ::opterr = 0;
    ::optind = 0; // glibc: start afresh, as for a new command line
    for (;;) {
        const int code = ::getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        if (code == -1)
            break;
        // What was typed, for the messages: the argument getopt just looked at.
        const std::string typed = ::optind > 0 && ::optind <= argc ? argv[::optind - 1] : "";
        // optind has already moved past the argument getopt_long reported on, so argv[optind - 1]
        // is its text, and the test keeps the index inside argv. The name is cut at '=', so
        // "--list=x" gives "--list".
        const std::string name = typed.substr(0, typed.find('='));
        // The leading ':' makes a value missing at the end of the line come back as ':'. A long
        // option is named as typed, a short one from optopt: a final "--seed" gives "option --seed
        // needs a value", a final "-s" gives "option -s needs a value".
        if (code == ':')
            return refused("option " + (name.rfind("--", 0) == 0 ? name : "-" + std::string(1, char(::optopt))) +
                           " needs a value");
        // A nonzero optopt on a name without "--" is an unknown letter. A long name that exactly
        // matches a known option can only have failed by carrying a value it does not take, as in
        // "--list=x". Any other long name is reported as unknown.
        if (code == '?') {
            if (::optopt != 0 && name.rfind("--", 0) != 0)
                return refused("unknown option -" + std::string(1, char(::optopt)));
            for (const option *known = longOptions; known->name; ++known)
                if (name == std::string("--") + known->name)
                    return refused("option " + name + " takes no value");
            return refused("unknown option " + name);
        }
        // Options without a value leave optarg null, and take gets an empty string instead.
        if (std::optional<UsageError> error = take(code, ::optarg ? ::optarg : ""))
            return error;
    }
    // What follows "--" is files, whatever they look like.
    for (int i = ::optind; i < argc; ++i)
        m_options.intakes.push_back({FileIntake::Entry::File, argv[i], {}});
    return std::nullopt;
}

bool CommandLineParser::takeSwitch(int code)
{
    // Sets the bool behind a switch's code and returns true. It returns false for codes that carry
    // a value, so take goes on to its own switch. --no-index is the one switch that clears its
    // field, so it is handled before the table.
    CommandOptions &o = m_options;
    const std::map<int, bool *> switches = {{'h', &o.help},
                                            {'V', &o.version},
                                            {'z', &o.zeroTerminated},
                                            {ListOption, &o.list},
                                            {SkipEmptyOption, &o.pick.skipEmpty},
                                            {WithSourceOption, &o.pick.withSource},
                                            {'r', &o.pick.repeat},
                                            {InOrderOption, &o.pick.inOrder},
                                            {HeaderOption, &o.pick.header},
                                            {DealOption, &o.pick.deal},
                                            {DealStatusOption, &o.dealStatus},
                                            {DealResetOption, &o.dealReset},
                                            {PartialOption, &o.partial.partial},
                                            {CsvOption, &o.pick.field.csv},
                                            {MergeOption, &o.partial.merge}};
    if (code == NoIndexOption) {
        o.pick.useIndex = false;
        return true;
    }
    const auto found = switches.find(code);
    if (found == switches.end())
        return false;
    *found->second = true;
    return true;
}

std::optional<UsageError> CommandLineParser::take(int code, const std::string &value)
{
    // Valued options given twice keep the last value; field options do so only when both are the
    // same kind. Files, folders and dropped paths each add an entry.
    if (takeSwitch(code))
        return std::nullopt;
    switch (code) {
    case 'm':
        return takeMode(value);
    case FormatOption:
        return takeFormat(value);
    case 's':
        return takeSeed(value);
    case 'n':
        return takeCount(value);
    case ProbOption:
        return takeProbability(value);
    case SplitOption:
        return takeSplit(value);
    case PartitionOption:
        return takePartition(value);
    case 'd':
        return takeDelimiter(value);
    case GroupByOption:
        return takeField(FieldPick::Kind::GroupBy, "--group-by", value);
    case WeightOption:
        return takeField(FieldPick::Kind::Weight, "--weight", value);
    case KeyOption:
        return takeField(FieldPick::Kind::Key, "--key", value);
    case ExtOption:
        // --ext sets the extension for the --folder options after it: "--ext log --folder a --ext
        // md --folder b" walks a with log and b with md. A --folder before any --ext takes
        // m_extension's starting value.
        if (value.empty())
            return refused("the extension must not be empty");
        m_extension = value;
        break;
    case FolderOption:
        m_options.intakes.push_back({FileIntake::Entry::Folder, withoutTrailingSlashes(value), m_extension});
        break;
    case DroppedOption:
        // A dropped path stores no extension of its own, unlike --folder.
        m_options.intakes.push_back({FileIntake::Entry::Dropped, value, {}});
        break;
    case 'o':
        if (value.empty())
            return refused("the output path must not be empty");
        m_options.output = value;
        break;
    case 1: // a file, in its place among the options
        m_options.intakes.push_back({FileIntake::Entry::File, value, {}});
        break;
    }
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takeMode(const std::string &value)
{
    // A match also sets m_modeGiven, which checkPartial reads to tell a typed -m from none.
    for (const auto &[name, mode] : ModeNames) {
        if (value == name) {
            m_options.pick.mode = mode;
            m_modeGiven = true;
            return std::nullopt;
        }
    }
    std::string choices;
    for (std::size_t i = 0; i < std::size(ModeNames); ++i)
        choices += std::string(i == 0 ? "" : i + 1 == std::size(ModeNames) ? " or " : ", ") + ModeNames[i].first;
    return refused("unknown mode '" + value + "' (" + choices + ")");
}

std::optional<UsageError> CommandLineParser::takeFormat(const std::string &value)
{
    const std::optional<OutputFormat> format = OutputFormatName::parse(value);
    if (!format)
        return refused("unknown format '" + value + "' (" + OutputFormatName::choices() + ")");
    m_options.format = *format;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takeSeed(const std::string &value)
{
    const std::optional<std::uint64_t> seed = NumberParser::whole(value);
    if (!seed)
        return refused("the seed must be a whole number from 0 to " + std::to_string(UINT64_MAX) + ": '" + value + "'");
    // The seed stays unset until -s is given. checkPartial tells unset apart from -s 0;
    // checkFields uses 0 for both.
    m_options.seed = seed;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takeCount(const std::string &value)
{
    // A trailing '%' makes the rest a percentage. checkFields later refuses it outside line modes,
    // beside a field option or -r, and in partial runs.
    if (!value.empty() && value.back() == '%') {
        const std::optional<std::int64_t> billionths =
            NumberParser::percentBillionths(value.substr(0, value.size() - 1));
        if (!billionths)
            return refused("-n P% takes a percentage from 0 to 100 with at most 9 decimals: '" + value + "'");
        m_options.pick.percentBillionths = *billionths;
        // countGiven records -n in either form. The checks refuse it beside --prob, and
        // checkCombinations leaves a typed count alone under -r.
        m_options.countGiven = true;
        m_percentText = value;
        return std::nullopt;
    }
    // A count past the largest number means every line.
    if (!NumberParser::digitsOnly(value))
        return refused("the count must be a whole number: '" + value + "'");
    // "-n 99999999999999999999" is past UINT64_MAX, so whole fails and the count becomes
    // PickOptions::All.
    m_options.pick.count = NumberParser::whole(value).value_or(PickOptions::All);
    m_options.countGiven = true;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takeProbability(const std::string &value)
{
    const std::optional<double> p = NumberParser::probability(value);
    if (!p)
        return refused("--prob takes a probability above 0 and at most 1: '" + value + "'");
    // The shortest text that reads back as the same number, so that 0.3 stays 0.3 in the partials.
    char text[32];
    // 17 significant digits always read back as the same double, so the loop ends by then. 0.3
    // stops at one digit with "0.3", where 17 digits would give "0.29999999999999999".
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, *p);
        if (std::strtod(text, nullptr) == *p)
            break;
    }
    // A non-empty probabilityText also marks that --prob was given, which checkPartial tests.
    m_options.probabilityText = text;
    m_options.pick.probability = *p;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takeDelimiter(const std::string &value)
{
    // "\t" as typed in single quotes is the tab most delimited files use.
    if (value == "\\t") {
        m_options.pick.field.delimiter = '\t';
    } else if (value.size() == 1 && value[0] != '\n' && value[0] != '"') {
        m_options.pick.field.delimiter = value[0];
    } else {
        return refused("-d takes one byte (not a line feed or a double quote), or '\\t' for a tab: '" + value + "'");
    }
    // Remembered so that checkFields keeps a typed delimiter over the comma --csv would set, and
    // refuses -d without a field option.
    m_delimiterGiven = true;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takeField(FieldPick::Kind kind, const char *option,
                                                       const std::string &value)
{
    FieldPick &field = m_options.pick.field;
    // The same option again replaces its field. A different field option is refused, named with
    // m_fieldOption, the one given first.
    if (field.kind != FieldPick::Kind::None && field.kind != kind)
        return refused(m_fieldOption + " and " + option +
                       " sample in different ways; give one of --group-by, --weight and --key");
    if (value.empty())
        return refused(std::string(option) + " takes a field: a number from 1, or a name with --header");
    field.kind = kind;
    m_fieldOption = option;
    // A value of digits alone is always a field number, so a header name made only of digits
    // cannot be named. 0 and numbers past UINT64_MAX are refused. "--group-by 3" stores number 3;
    // "--group-by country" stores number 0 and the name, and checkFields reads number 0 as a field
    // given by name.
    if (NumberParser::digitsOnly(value)) {
        const std::optional<std::uint64_t> number = NumberParser::whole(value);
        if (!number || *number == 0)
            return refused(std::string(option) + " takes a field numbered from 1: '" + value + "'");
        field.number = *number;
        field.name.clear();
    } else {
        field.number = 0;
        field.name = value;
    }
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takeSplit(const std::string &value)
{
    const std::size_t slash = value.find('/');
    const std::optional<std::uint64_t> part =
        slash == std::string::npos ? std::nullopt : NumberParser::whole(value.substr(0, slash));
    const std::optional<std::uint64_t> parts =
        slash == std::string::npos ? std::nullopt : NumberParser::whole(value.substr(slash + 1));
    // "2/4" gives part 2 of 4. "4/4", "1/0" and "3" without a slash are refused. The checks read
    // splitParts 0 as no --split.
    if (!part || !parts || *parts == 0 || *part >= *parts)
        return refused("--split takes I/N, whole numbers with 0 <= I < N: '" + value + "'");
    m_options.partial.splitPart = part;
    m_options.partial.splitParts = *parts;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::takePartition(const std::string &value)
{
    // Any whole number is accepted, 0 included.
    const std::optional<std::uint64_t> id = NumberParser::whole(value);
    if (!id)
        return refused("--partition takes a whole number: '" + value + "'");
    m_options.partial.partition = id;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::checkCombinations()
{
    // The checks run in a fixed order and the first refusal wins: partial options, then -r, --prob
    // and --in-order, then fields and percentages, then dealing. checkFields also fills in the csv
    // comma and the hash seed.
    CommandOptions &o = m_options;
    // -z goes with another --format only when --list is given, since it then ends the list's
    // entries.
    if (o.zeroTerminated && o.format != OutputFormat::Plain && !o.list)
        return refused("-z ends plain rows and --list entries; it does not apply to --format " +
                       std::string(OutputFormatName::of(o.format)));
    if (std::optional<UsageError> error = checkPartial())
        return error;
    if (std::optional<UsageError> error = checkKinds())
        return error;
    if (std::optional<UsageError> error = checkFields())
        return error;
    // --deal-status and --deal-reset need a line mode too, because decks hold lines.
    const bool dealing = o.pick.deal || o.dealStatus || o.dealReset;
    if (dealing && o.pick.mode != ExtractMode::LineFromEachFile && o.pick.mode != ExtractMode::LineFromAllFiles)
        return refused("--deal deals lines, whose text knows them again in the next run: use -m line-each or line-all");
    if (o.pick.deal && o.pick.probability > 0)
        return refused("--deal deals each line once a round; --prob does not apply");
    if (o.pick.deal && o.pick.repeat)
        return refused("--deal deals each line once a round; -r does not apply");
    if (o.pick.deal && o.pick.inOrder)
        return refused("--deal deals the lines in the round's order; --in-order does not apply");
    // Repeats without a count go on until the output closes.
    if (o.pick.repeat && !o.countGiven)
        o.pick.count = PickOptions::All;
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::checkKinds() const
{
    const CommandOptions &o = m_options;
    // A probability above 0 marks --prob as given, since takeProbability refuses anything not
    // above 0.
    if (o.pick.probability > 0 && o.countGiven)
        return refused("--prob keeps each line or word by its probability; -n does not apply");
    if (o.pick.probability > 0 && o.pick.repeat)
        return refused("--prob keeps each line or word at most once; -r does not apply");
    if (o.pick.repeat && o.pick.inOrder)
        return refused("-r draws with replacement, one draw after another; sorted into input order the draws would "
                       "no longer be independent, so --in-order does not apply");
    // Only line-all may draw without end; checkCombinations then sets the count to All for this
    // case.
    if (o.pick.repeat && !o.countGiven && o.pick.mode != ExtractMode::LineFromAllFiles)
        return refused("-r without -n draws without end over all files' lines: it needs -m line-all");
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::checkFields()
{
    CommandOptions &o = m_options;
    FieldPick &field = o.pick.field;
    const bool fields = field.kind != FieldPick::Kind::None;
    const bool percent = o.pick.percentBillionths >= 0;
    // --csv without -d reads commas. A typed -d wins, as in "--csv -d ';'".
    if (o.pick.field.csv && !m_delimiterGiven)
        field.delimiter = ',';
    // The same -s gives the same hash seed in every run and partition; without -s it is 0.
    if (fields)
        field.hashSeed = o.seed.value_or(0);
    if (field.csv && o.partial.splitParts != 0)
        return refused("--csv records may hold line breaks inside quoted fields, so a byte range cannot tell where "
                       "its records start: --split does not go with --csv");
    if (o.partial.merge && (field.csv || m_delimiterGiven))
        return refused("--merge takes the field and how it was sampled from the partials; leave out " +
                       std::string(field.csv ? "--csv" : "-d"));
    // Without a field option nothing reads fields, and a run that silently ignored them would not be the one asked
    // for.
    if (!fields && (field.csv || m_delimiterGiven))
        return refused(std::string(field.csv ? "--csv" : "-d") +
                       " tells how lines split into fields; it goes with --group-by, --weight or --key");
    // With neither a field option nor -n P%, none of the checks below applies.
    if (!fields && !percent)
        return std::nullopt;
    const bool lineMode = o.pick.mode == ExtractMode::LineFromEachFile || o.pick.mode == ExtractMode::LineFromAllFiles;
    // The option named in the messages: the field option as typed, else "-n P%".
    const std::string what = fields ? m_fieldOption : "-n P%";
    if (!lineMode)
        return refused(what + " samples lines: use -m line-each or line-all");
    if (o.pick.deal || o.dealStatus || o.dealReset)
        return refused(what + " draws afresh in every run; --deal does not apply");
    if (o.partial.merge)
        return refused("--merge takes the field and how it was sampled from the partials; leave out " + what);
    if (percent && o.partial.active())
        return refused("-n P% takes round(N * P / 100) of all N lines, a count no partition knows before every "
                       "line was read: it is drawn in one run, and --split, --partition, --partial and --merge do "
                       "not apply");
    // A field given by name, as in --group-by country, has number 0 and needs --header to find its
    // column.
    if (fields && field.number == 0 && !o.pick.header)
        return refused(what + " names field '" + field.name +
                       "': field names come from a header, so give --header, or number the field from 1");
    if (percent && fields)
        return refused("-n P% takes a share of all the lines; it does not go with " + what + ": give -n K");
    if (percent && o.pick.repeat)
        return refused("-n P% takes a share of the lines, each at most once; -r does not apply");
    if (field.kind == FieldPick::Kind::Key && o.pick.repeat)
        return refused("--key keeps every line of a key or none; -r does not apply");
    // --prob beside a field option is allowed only with --key, where it keeps or drops whole keys.
    if (o.pick.probability > 0 && fields && field.kind != FieldPick::Kind::Key)
        return refused("--prob goes with --key (every line of a key or none); with " + what + " give -n K");
    if (fields && o.pick.repeat && !o.countGiven)
        return refused("-r with " + what + " draws -n K times: give -n");
    return std::nullopt;
}

std::optional<UsageError> CommandLineParser::checkPartial() const
{
    const CommandOptions &o = m_options;
    const PartialRequest &p = o.partial;
    // Only runs that use --split, --partition, --partial or --merge, as p.active() reports, go
    // through these checks.
    if (!p.active())
        return std::nullopt;
    if (o.pick.deal || o.dealStatus || o.dealReset)
        return refused("--deal keeps its deck in one place: it does not go with --split, --partial or --merge");
    if (p.merge) {
        if (p.splitParts != 0 || p.partition)
            return refused("--merge combines partials; --split and --partition belong to the runs that made them");
        if (o.pick.repeat || o.pick.inOrder)
            return refused("--merge writes the partials' lines as they were drawn; -r and --in-order do not apply");
        // A merge needs no -m, but a typed one must be line-all.
        if (m_modeGiven && o.pick.mode != ExtractMode::LineFromAllFiles)
            return refused("--merge combines partials of -m " + nameOf(ExtractMode::LineFromAllFiles) + " runs; -m " +
                           nameOf(*o.pick.mode) + " does not apply");
    } else if (o.pick.mode != ExtractMode::LineFromAllFiles) {
        return refused("--split, --partition, --partial and --merge work with -m line-all");
    }
    // Checked before the general -r refusal below, so -r with a field option gets the longer
    // reason.
    if (o.pick.repeat && o.pick.field.kind != FieldPick::Kind::None)
        return refused("-r with " + m_fieldOption +
                       " makes K independent draws over all the lines; a merge would have to draw among the "
                       "partitions' draws by their total weights, and a merge draws nothing: --split, --partition, "
                       "--partial and --merge do not apply to -r");
    if (o.pick.repeat || o.pick.inOrder)
        return refused("--split, --partition, --partial and --merge draw their own way; -r and --in-order do not "
                       "apply");
    // --split I/N names the partition by itself, so --partition is only for --partial runs without
    // --split.
    if (p.splitParts != 0 && p.partition)
        return refused("--split I/N names the partition already; leave out --partition");
    if (p.partition && !p.partial)
        return refused("--partition names the partition of a --partial run");
    // A seeded --partial run must say which partition it is. A merged partial (--partial --merge)
    // is exempt.
    if (p.partial && o.seed && !p.merge && p.splitParts == 0 && !p.partition)
        return refused("--seed with --partial needs --split I/N or --partition ID: partitions drawing the same "
                       "stream would bias the sample");
    // The same refusal as in checkKinds, which runs later; for partial runs this message comes
    // first.
    if (!o.probabilityText.empty() && o.countGiven)
        return refused("--prob keeps each line with its probability; -n does not apply");
    if (p.partial && (o.format != OutputFormat::Plain || o.zeroTerminated))
        return refused("--partial writes its own text format; --format and -z do not apply");
    return std::nullopt;
}
