#include "core/productinfo.h"
#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Outcome = PickProcess::Outcome;

// kestrand-pick run in folder, with input on its standard input.
Outcome pickIn(const std::string &folder, const std::vector<std::string> &arguments, const std::string &input = {})
{
    return PickProcess::run(arguments, {.folder = folder, .input = input});
}

} // namespace

class PickOptionsTest : public testing::Test
{
protected:
    Outcome pick(const std::vector<std::string> &arguments, const std::string &input = {})
    {
        return pickIn(folder.path(), arguments, input);
    }

    TempFolder folder;
    const std::string animals = "animals.txt";
    const std::string colours = "colours.txt";
    void SetUp() override
    {
        folder.write(animals, "The heron stands in the reeds\nan otter slides down the bank\n\n"
                              "badger, fox and \"hare\"\r\nlast line without a break");
        folder.write(colours, "red green blue\ncyan magenta yellow\n");
    }
};

// The same seed and inputs give these outputs in this version and every later one: scripts may rely on them.
TEST_F(PickOptionsTest, TheSameSeedGivesTheSameOutputInEveryVersion)
{
    struct Case
    {
        std::vector<std::string> options;
        std::string out;
    };
    const Case cases[] = {
        {{"-m", "line-each"}, "last line without a break\ncyan magenta yellow\n"},
        {{"-m", "line-all"}, "cyan magenta yellow\n"},
        {{"-m", "word-each"}, "line\nyellow\n"},
        {{"-m", "word-all"}, "line\nyellow\n"},
        {{"-m", "line-all", "-n", "3", "--skip-empty"},
         "badger, fox and \"hare\"\nan otter slides down the bank\ncyan magenta yellow\n"},
        {{"-m", "word-each", "-n", "2", "--with-source", "--format", "csv"},
         "animals.txt,5,line\r\nanimals.txt,4,\"\"\"hare\"\"\"\r\ncolours.txt,1,red\r\ncolours.txt,2,magenta\r\n"},
        {{"-m", "line-each", "-n", "2"},
         "an otter slides down the bank\nlast line without a break\ncyan magenta yellow\nred green blue\n"},
        {{"-m", "line-all", "-n", "3", "-r"},
         "badger, fox and \"hare\"\nan otter slides down the bank\nThe heron stands in the reeds\n"},
        {{"-m", "word-each", "-n", "3", "-r"}, "line\nand\nThe\nmagenta\nred\ngreen\n"},
        {{"--prob", "0.5", "--with-source"},
         "animals.txt:1:The heron stands in the reeds\nanimals.txt:2:an otter slides down the bank\n"
         "colours.txt:1:red green blue\n"},
        {{"-m", "word-all", "--prob", "0.3"}, "The\nheron\nwithout\nbreak\nyellow\n\n"},
        {{"-m", "line-all", "-n", "3", "--in-order"}, "an otter slides down the bank\n\ncyan magenta yellow\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments = {"-s", "2026"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {animals, colours});
        const Outcome outcome = pick(arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << testing::PrintToString(c.options);
    }
    const Outcome header = pick({"-s", "2026", "--header", "-n", "2", "--format", "csv", "--with-source", animals});
    EXPECT_EQ(header.out, "The heron stands in the reeds\r\nanimals.txt,3,\r\n"
                          "animals.txt,2,an otter slides down the bank\r\n");
}

TEST_F(PickOptionsTest, ShortOptionsAndAttachedValuesMeanTheirLongOnes)
{
    const std::string longForm = pick({"--mode", "word-all", "--seed", "7", "--count", "2", animals, colours}).out;
    ASSERT_FALSE(longForm.empty());
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"-m", "word-all", "-s", "7", "-n", "2", animals, colours},
          std::vector<std::string>{"-mword-all", "-s7", "-n2", animals, colours},
          std::vector<std::string>{"--mode=word-all", "--seed=7", "--count=2", animals, colours},
          std::vector<std::string>{animals, "-m", "word-all", colours, "-s", "7", "-n", "2"}})
        EXPECT_EQ(pick(arguments).out, longForm) << testing::PrintToString(arguments);

    pick({"-s", "7", "-o", "out.txt", animals});
    EXPECT_EQ(TempFolder::read(folder.file("out.txt")), pick({"-s", "7", animals}).out);

    folder.write("-starts-with-a-dash.txt", "dashed");
    EXPECT_EQ(pick({"--", "-starts-with-a-dash.txt"}).out, "dashed\n") << "-- ends the options";
}

// "-" is standard input, read once as a stream, in every mode and beside files.
TEST_F(PickOptionsTest, ReadsStandardInputAsAStreamInEveryMode)
{
    for (const std::string mode : {"line-each", "line-all", "word-each", "word-all"}) {
        const Outcome outcome = pick({"-m", mode, "-"}, "piped");
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "piped\n") << mode;
    }
    const Outcome both = pick({"-n", "5", "--with-source", "-", colours}, "one\ntwo\n");
    EXPECT_EQ(both.exitCode, 0) << both.err;
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = both.out.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(both.out.substr(at, end - at));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"-:1:one", "-:2:two", "colours.txt:1:red green blue",
                                              "colours.txt:2:cyan magenta yellow"}));
}

TEST_F(PickOptionsTest, FormatsRowsAsAskedWithTheirSources)
{
    folder.write("quoted.txt", "say \"hi\", bob");
    folder.write("plain.txt", "alpha");
    struct Case
    {
        std::vector<std::string> options;
        std::string out;
    };
    const Case cases[] = {
        {{"--with-source"}, "plain.txt:1:alpha\nquoted.txt:1:say \"hi\", bob\n"},
        {{"-z"}, std::string("alpha\0say \"hi\", bob\0", 20)},
        {{"--format", "csv"}, "alpha\r\n\"say \"\"hi\"\", bob\"\r\n"},
        {{"--format", "csv", "--with-source"}, "plain.txt,1,alpha\r\nquoted.txt,1,\"say \"\"hi\"\", bob\"\r\n"},
        {{"--list", "-z"}, std::string("plain.txt\0quoted.txt\0", 21)},
    };
    for (const Case &c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"plain.txt", "quoted.txt"});
        const Outcome outcome = pick(arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << testing::PrintToString(c.options);
    }
}

TEST_F(PickOptionsTest, RefusesValuesThatMeanNothing)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"-n", "x", animals}, "kestrand-pick: the count must be a whole number: 'x'"},
        {{"--format", "tsv", animals}, "kestrand-pick: unknown format 'tsv' (plain, aligned, comma or csv)"},
        {{"-q", animals}, "kestrand-pick: unknown option -q"},
        {{"--list=yes", animals}, "kestrand-pick: option --list takes no value"},
        {{animals, "-n"}, "kestrand-pick: option -n needs a value"},
        {{"-z", "--format", "aligned", animals}, "kestrand-pick: -z ends plain rows and --list entries"},
    };
    for (const Case &c : cases) {
        const Outcome outcome = pick(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
    }
}

TEST_F(PickOptionsTest, HelpNamesStandardInputAndWhatADropSkipsAndVersionTheLicence)
{
    const std::string help = pick({"-h"}).out;
    for (const std::string mention :
         {"FILE '-' reads standard input", "'--' ends the options", "hidden files (.name)", "temporary files (~name)",
          "-n, --count K", "--skip-empty", "--with-source", "csv"})
        EXPECT_NE(help.find(mention), std::string::npos) << mention;
    EXPECT_EQ(pick({"-V"}).out, std::string("kestrand-pick (Kestrand) ") + ProductInfo::Version +
                                    "\nCopyright (C) 2026 The Kestrand developers.\n"
                                    "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                    "This is free software: you are free to change and redistribute it.\n"
                                    "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Ctrl+C in the middle of a run ends it at once: no temporary file stays, and the old output is as it was. The
// run waits on a FIFO that never gets its text, after the first file's row opened the output.
TEST_F(PickOptionsTest, AnInterruptedRunLeavesNoTemporaryFileAndTheOldOutput)
{
    folder.write("out.txt", "yesterday\n");
    const std::string fifo = folder.file("never");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::unique_ptr<PickProcess> process =
        PickProcess::start({"-o", "out.txt", "colours.txt", "never"}, {.folder = folder.path()});
    const auto temporaryFiles = [&] {
        int found = 0;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            found += entry.path().filename().string().rfind(".out.txt.new-", 0) == 0;
        return found;
    };
    // Waits (without a time limit of its own: ctest's bounds the test) until the output was opened.
    while (temporaryFiles() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    process->sendSignal(SIGINT);
    EXPECT_EQ(process->finish().signal, SIGINT) << "ended by the signal, as without a handler";
    EXPECT_EQ(temporaryFiles(), 0);
    EXPECT_EQ(TempFolder::read(folder.file("out.txt")), "yesterday\n");
}

// On a terminal a run that lasts over a second shows a progress line on standard error and wipes it at the end;
// elsewhere (every other test here) standard error holds nothing but failures. The first input is a FIFO that the
// test keeps open until the line has shown: a second after the program opened it (so the run has lasted a second,
// however slowly the machine goes), it sends a read buffer's worth of lines, whose reading redraws the line.
TEST_F(PickOptionsTest, ShowsProgressOnATerminalOnceARunLastsASecond)
{
    const std::string fifo = folder.file("slow");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // script(1) gives the program a terminal for its standard streams and copies what it writes.
    const std::unique_ptr<PickProcess> process =
        PickProcess::startOnTerminal({"slow", "colours.txt"}, {.folder = folder.path()});
    const int writer = ::open(fifo.c_str(), O_WRONLY); // returns once the program has opened it
    ASSERT_GE(writer, 0);
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    std::string lines;
    while (lines.size() < 256 * 1024)
        lines += "late line\n";
    EXPECT_EQ(::write(writer, lines.data(), lines.size()), ssize_t(lines.size()));
    const std::string progress = "\rkestrand-pick: 1 of 2 files, 0 MiB read\033[K";
    process->waitForOut([&](const std::string &shown) { return shown.find(progress) != std::string::npos; });
    ::close(writer);
    const std::string shown = process->finish().out;
    EXPECT_NE(shown.find(progress), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\033[Klate line\r\n"), std::string::npos) << "wiped before the rows: " << shown;
}
