// kestrand-pick's command line: the input is cut at NUL bytes into the arguments after the program's name. A
// command line the parser takes gives options that, spelled out again in full, parse to the same options; one it
// refuses has a message. With an odd selector the whole command then runs in a folder of small files of its own,
// its rows going nowhere, its saved state in that folder: it ends with 0, 1 or 2, a usage error (2) runs nothing
// and leaves no output file, and it never crashes.
#include "cli/commandlineparser.h"
#include "cli/pickcommand.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "samplegzip.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <variant>

// Set by the sanitizers when they are linked in: where their reports go while standard error is silenced.
extern "C" void __sanitizer_set_report_fd(void *fd) __attribute__((weak));

namespace {

constexpr std::size_t MostArguments = 48;

std::vector<std::string> argumentsOf(std::string_view bytes)
{
    std::vector<std::string> arguments;
    while (arguments.size() < MostArguments) {
        const std::size_t nul = bytes.find('\0');
        arguments.emplace_back(bytes.substr(0, nul));
        if (nul == std::string_view::npos)
            break;
        bytes.remove_prefix(nul + 1);
    }
    return arguments;
}

std::variant<CommandOptions, UsageError> parsed(const std::vector<std::string> &arguments)
{
    std::vector<std::string> copies{"kestrand-pick"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return CommandLineParser::parse(int(copies.size()), argv.data());
}

// A share as -n takes it: whole percent, then the billionths that are not zero.
std::string percentText(std::int64_t billionths)
{
    std::string text = std::to_string(billionths / 1000000000);
    std::string decimals = std::to_string(1000000000 + billionths % 1000000000).substr(1);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    if (!decimals.empty())
        text += "." + decimals;
    return text + "%";
}

// The options as one would type them with every option's long name, files after "--" once one looks like an
// option. Only what differs from the defaults is spelled, as the defaults are what leaving an option out means.
std::vector<std::string> spelledOut(const CommandOptions &o)
{
    const CommandOptions defaults;
    std::vector<std::string> a;
    const auto flag = [&a](bool on, const char *name) {
        if (on)
            a.emplace_back(name);
    };
    flag(o.help, "--help");
    flag(o.version, "--version");
    flag(o.list, "--list");
    flag(o.dealStatus, "--deal-status");
    flag(o.dealReset, "--deal-reset");
    flag(o.pick.skipEmpty, "--skip-empty");
    flag(o.pick.withSource, "--with-source");
    flag(o.pick.repeat, "--repeat");
    flag(o.pick.inOrder, "--in-order");
    flag(o.pick.header, "--header");
    flag(o.pick.deal, "--deal");
    flag(!o.pick.useIndex, "--no-index");
    flag(o.zeroTerminated, "--zero-terminated");
    flag(o.partial.partial, "--partial");
    flag(o.partial.merge, "--merge");
    static const char *const modes[] = {"line-each", "line-all", "word-each", "word-all"};
    if (o.pick.mode != defaults.pick.mode)
        a.insert(a.end(), {"--mode", modes[int(*o.pick.mode)]});
    if (o.countGiven && o.pick.percentBillionths >= 0)
        a.emplace_back("--count=" + percentText(o.pick.percentBillionths));
    else if (o.countGiven)
        a.insert(a.end(), {"--count", std::to_string(o.pick.count)});
    if (o.seed)
        a.insert(a.end(), {"--seed", std::to_string(*o.seed)});
    if (!o.probabilityText.empty())
        a.insert(a.end(), {"--prob", o.probabilityText});
    if (o.format != defaults.format)
        a.insert(a.end(), {"--format", std::string(OutputFormatName::of(o.format))});
    if (!o.output.empty())
        a.insert(a.end(), {"--output", o.output});
    const FieldPick &field = o.pick.field;
    static const char *const fieldOptions[] = {"", "--group-by=", "--weight=", "--key="};
    if (field.kind != FieldPick::Kind::None)
        a.emplace_back(fieldOptions[int(field.kind)] + (field.number ? std::to_string(field.number) : field.name));
    flag(field.csv, "--csv");
    // --csv alone means a comma, so with it even a tab is spelled.
    if (field.delimiter != defaults.pick.field.delimiter || field.csv)
        a.emplace_back(field.delimiter == '\t' ? std::string("--delimiter=\\t")
                                                : std::string("--delimiter=") + field.delimiter);
    if (o.partial.splitParts != 0)
        a.insert(a.end(),
                 {"--split", std::to_string(*o.partial.splitPart) + "/" + std::to_string(o.partial.splitParts)});
    if (o.partial.partition)
        a.insert(a.end(), {"--partition", std::to_string(*o.partial.partition)});
    bool filesOnly = false;
    for (const FileIntake::Entry &entry : o.intakes) {
        if (entry.kind == FileIntake::Entry::Folder)
            a.insert(a.end(), {"--ext", entry.extension, "--folder", entry.path});
        else if (entry.kind == FileIntake::Entry::Dropped)
            a.insert(a.end(), {"--dropped", entry.path});
        else {
            if (!filesOnly && entry.path.size() > 1 && entry.path[0] == '-') {
                a.emplace_back("--");
                filesOnly = true;
            }
            a.push_back(entry.path);
        }
    }
    return a;
}

bool sameOptions(const CommandOptions &a, const CommandOptions &b)
{
    const PickOptions &p = a.pick;
    const PickOptions &q = b.pick;
    if (a.help != b.help || a.version != b.version || a.list != b.list || a.dealStatus != b.dealStatus ||
        a.dealReset != b.dealReset || p.mode != q.mode || p.count != q.count || p.skipEmpty != q.skipEmpty ||
        p.withSource != q.withSource || p.acceptStreams != q.acceptStreams || p.repeat != q.repeat ||
        p.probability != q.probability || p.inOrder != q.inOrder || p.header != q.header || p.deal != q.deal ||
        p.useIndex != q.useIndex || p.percentBillionths != q.percentBillionths || p.field.kind != q.field.kind ||
        p.field.number != q.field.number || p.field.name != q.field.name || p.field.delimiter != q.field.delimiter ||
        p.field.csv != q.field.csv || p.field.hashSeed != q.field.hashSeed || a.countGiven != b.countGiven || a.seed != b.seed ||
        a.probabilityText != b.probabilityText || a.format != b.format || a.output != b.output ||
        a.zeroTerminated != b.zeroTerminated || a.partial.splitPart != b.partial.splitPart ||
        a.partial.splitParts != b.partial.splitParts || a.partial.partition != b.partial.partition ||
        a.partial.partial != b.partial.partial || a.partial.merge != b.partial.merge ||
        a.intakes.size() != b.intakes.size())
        return false;
    for (std::size_t i = 0; i < a.intakes.size(); ++i) {
        const FileIntake::Entry &x = a.intakes[i];
        const FileIntake::Entry &y = b.intakes[i];
        if (x.kind != y.kind || x.path != y.path || (x.kind == FileIntake::Entry::Folder && x.extension != y.extension))
            return false;
    }
    return true;
}

// The folder the command runs in: the fuzzing process's own, its user folders inside it, standard input empty and
// standard output discarded.
const std::string &workFolder()
{
    static const std::string folder = [] {
        const std::string root = FuzzScratch::folder();
        for (const char *name : {"XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "HOME"})
            ::setenv(name, (root + "/user").c_str(), 1);
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::close(nothing);
        return root + "/work";
    }();
    return folder;
}

// The files afresh, and no state of an earlier run, so that every input runs as it does on its own.
void makeFiles()
{
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
    std::filesystem::remove_all(FuzzScratch::folder() + "/user", ignored);
    std::filesystem::create_directories(workFolder() + "/sub");
    const auto put = [](const std::string &name, std::string_view bytes) {
        std::ofstream(workFolder() + "/" + name, std::ios::binary) << bytes;
    };
    put("a.txt", "one\ntwo words\n\nthree\r\nfour");
    put("b.txt", "");
    put("c.gz", SampleGzip::compressed());
    put("sub/d.txt", "alpha beta\ngamma\n");
    put("sub/e.csv", "name,value\nx,1\ny,2\n");
}

// Whether the command may run here: every path stays in the work folder, and the run has an end.
bool runsHere(const std::vector<std::string> &arguments, const CommandOptions *options)
{
    for (const std::string &argument : arguments)
        if (argument.find('/') != std::string::npos || argument.find("..") != std::string::npos)
            return false;
    return !options || !(options->pick.repeat && options->pick.count > 1000);
}

bool exists(const std::string &path)
{
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

int runCommand(const std::vector<std::string> &arguments)
{
    static const int reports = [] {
        const int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (__sanitizer_set_report_fd)
            __sanitizer_set_report_fd(reinterpret_cast<void *>(std::intptr_t(copy)));
        return copy;
    }();
    std::vector<std::string> copies{"kestrand-pick"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The command's messages are many and expected; only the target's own go to standard error.
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(nothing, STDERR_FILENO);
    ::close(nothing);
    const std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(workFolder());
    const int status = PickCommand().run(int(copies.size()), argv.data());
    std::fflush(stdout);
    std::filesystem::current_path(before);
    ::dup2(reports, STDERR_FILENO);
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::string> arguments =
        argumentsOf(std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));
    const std::variant<CommandOptions, UsageError> first = parsed(arguments);
    if (const UsageError *error = std::get_if<UsageError>(&first)) {
        fuzzPromise(!error->text.empty(), "a refused command line says why");
    } else {
        const CommandOptions &options = std::get<CommandOptions>(first);
        const std::variant<CommandOptions, UsageError> again = parsed(spelledOut(options));
        fuzzPromise(std::holds_alternative<CommandOptions>(again), "options spelled out are taken again");
        fuzzPromise(sameOptions(std::get<CommandOptions>(again), options),
                    "options spelled out parse to the same options");
    }

    if (!(data[0] & 1))
        return 0;
    const CommandOptions *options = std::get_if<CommandOptions>(&first);
    if (!runsHere(arguments, options))
        return 0;
    makeFiles();
    const std::string output = options && !options->output.empty() ? workFolder() + "/" + options->output : "";
    const bool outputExisted = !output.empty() && exists(output);
    const int status = runCommand(arguments);
    fuzzPromise(status >= 0 && status <= 2, "the command ends with 0, 1 or 2");
    if (!options)
        fuzzPromise(status == 2, "a refused command line ends with 2");
    else if (status == 2 && !output.empty() && !outputExisted)
        fuzzPromise(!exists(output), "a command that ran nothing wrote no output file");
    return 0;
}
