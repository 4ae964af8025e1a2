/*
 * Runs the command-line pick program as a child process and checks its exit code, standard output,
 * standard error and output files against expectations built in this process. `referenceRows`
 * seeds a fresh `RandomSource` and runs `ReferenceExtraction`, so the expected rows come from the
 * same seed as the process's `--seed`. `referenceResults` wraps those rows in a `ResultList` so
 * that `ListviewTable` and the aligned and comma writers can render the exact bytes a formatted
 * output file must hold. The fixture's three inputs are shared by every test: CR LF lines, a
 * 70000-byte word with a last line lacking a break, and an empty file.
 */
#include "core/productinfo.h"
#include "draw/randomsource.h"
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "filelist/addfoldercommand.h"
#include "filelist/filelist.h"
#include "platform/messageboxerrorreport.h"
#include "results/alignedtextwriter.h"
#include "results/commadelimitedwriter.h"
#include "results/listviewtable.h"
#include "results/resultlist.h"
#include "support/pickprocess.h"
#include "support/referenceextraction.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using Outcome = PickProcess::Outcome;

Outcome pick(const std::vector<std::string> &arguments, bool limitMemory = false)
{
    // rlim_t(768) << 20 is 768 × 1048576 = 805306368 bytes, the limit that only the huge-line test
    // asks for; otherwise 0 is passed.
    return PickProcess::run(arguments, {.addressSpaceLimit = limitMemory ? rlim_t(768) << 20 : 0});
}

// Pairs each `--mode` spelling with the `ExtractMode` the reference uses, so a loop checks every
// mode's command-line name against its matching expected rows.
const std::pair<const char *, ExtractMode> modeNames[] = {{"line-each", ExtractMode::LineFromEachFile},
                                                          {"line-all", ExtractMode::LineFromAllFiles},
                                                          {"word-each", ExtractMode::WordFromEachFile},
                                                          {"word-all", ExtractMode::WordFromAllFiles}};

// The rows these files give for this seed by the plain statement of the mode, which shares no sampler with the
// tool: a fault in the tool's samplers cannot hide in what the tests expect.
std::vector<std::string> referenceRows(ExtractMode mode, std::uint64_t seed, const std::vector<std::string> &files)
{
    // A new source per call starts the seed's sequence from its beginning, just as each started
    // process does, so repeated calls give the same rows.
    RandomSource random = RandomSource::seeded(seed);
    return ReferenceExtraction::run(mode, files, random).rows;
}

// The results list the window would show for those rows, under its column caption.
std::unique_ptr<ResultList> referenceResults(ExtractMode mode, std::uint64_t seed,
                                             const std::vector<std::string> &files)
{
    auto results = std::make_unique<ResultList>();
    results->appendMany(referenceRows(mode, seed, files));
    // The caption is rendered by the aligned and comma writers, so it is part of the bytes an
    // output file is compared with.
    results->setColumnCaption("Results");
    return results;
}

} // namespace

class PickCommandTest : public testing::Test
{
protected:
    TempFolder folder;
    // `folder.write` returns the written path, so these are the full paths given to the program.
    std::vector<std::string> files = {folder.write("a.txt", "alpha beta\r\ngamma delta epsilon\r\nzeta\r\n"),
                                      folder.write("b.txt", std::string(70000, 'x') + " y z\nlast line without break"),
                                      folder.write("c.txt", "")};
};

TEST_F(PickCommandTest, PrintsTheRowsTheSeedDrawsInEveryMode)
{
    for (const auto &[name, mode] : modeNames) {
        std::vector<std::string> arguments = {"--mode", name, "--seed", "4242"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const Outcome first = pick(arguments);
        std::string expected;
        for (const std::string &row : referenceRows(mode, 4242, files))
            expected += row + "\n";
        EXPECT_EQ(first.exitCode, 0) << name << first.err;
        EXPECT_EQ(first.out, expected) << name;
        // A second run with the same arguments must print the same bytes as the first.
        EXPECT_EQ(pick(arguments).out, first.out) << name << ": the same seed gives the same output";
    }
}

TEST_F(PickCommandTest, ReportsFailuresOnStandardErrorAndGoesOn)
{
    const std::string missing = folder.file("missing.txt");
    // A missing file, a readable file and a folder: exit code 1, `a.txt` still gives its one row,
    // and the two errors appear in argument order.
    const Outcome outcome = pick({"--seed", "1", missing, files[0], folder.path()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << "the readable file still gives its row";
    EXPECT_EQ(outcome.err, "kestrand-pick: " + missing + ": No such file or directory\n" +
                               "kestrand-pick: " + folder.path() + ": Is a directory\n");
}

TEST_F(PickCommandTest, AnOutputFileStaysAsItWasWhenNoInputCouldBeRead)
{
    const std::string output = folder.write("out.txt", "yesterday's picks\n");
    // No input can be read here, so the old contents of the output file must survive.
    const Outcome outcome = pick({"--output", output, folder.file("missing.txt"), folder.path()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(TempFolder::read(output), "yesterday's picks\n");
}

TEST_F(PickCommandTest, UsageErrorsAndNoFilesExitWithTwo)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        std::string message;
    };
    for (const Case &c : {Case{"no files", {}, "kestrand-pick: No files added.\n"},
                          Case{"unknown option", {"--colour", files[0]}, "kestrand-pick: unknown option --colour"},
                          Case{"unknown mode", {"--mode", "all", files[0]}, "kestrand-pick: unknown mode 'all'"},
                          Case{"seed not a number", {"--seed", "12x", files[0]}, "kestrand-pick: the seed must be"},
                          Case{"missing value", {files[0], "--mode"}, "kestrand-pick: option --mode needs a value"}}) {
        const Outcome outcome = pick(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2) << c.name;
        EXPECT_TRUE(outcome.out.empty()) << c.name;
        // `rfind(message, 0) == 0` is a prefix test: only the start of standard error is fixed,
        // and the rest may say more.
        EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << c.name << ": " << outcome.err;
    }
}

TEST_F(PickCommandTest, HelpAndVersion)
{
    const Outcome help = pick({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: kestrand-pick", 0), 0u);
    EXPECT_NE(help.out.find("--mode"), std::string::npos);
    const Outcome version = pick({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Only the first line of `--version` is checked here.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')),
              std::string("kestrand-pick (Kestrand) ") + ProductInfo::Version);
}

TEST_F(PickCommandTest, WritesTheAlignedAndCommaFormatsToAReplacedFile)
{
    // The expected bytes for word-each with seed 9, rendered by the same writers the window uses.
    const ListviewTable table = ListviewTable::fromList(*referenceResults(ExtractMode::WordFromEachFile, 9, files));
    const std::string output = folder.write("out.txt", "an older file that is replaced");
    struct Case
    {
        const char *format;
        std::string expected;
    };
    for (const Case &c :
         {Case{"aligned", AlignedTextWriter::render(table)}, Case{"comma", CommaDelimitedWriter::render(table)}}) {
        // `--output` names an existing file, and both formats must replace its old text
        // completely, with nothing on standard output.
        std::vector<std::string> arguments = {"--mode",   "word-each", "--seed",   "9",
                                              "--format", c.format,    "--output", output};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const Outcome outcome = pick(arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(TempFolder::read(output), c.expected) << c.format;
    }
}

TEST_F(PickCommandTest, ListsFilesFoldersAndDropsInCommandLineOrder)
{
    folder.write("tree/one.txt", "1");
    folder.write("tree/two.log", "2");
    folder.write("tree/sub/three.txt", "3");
    const std::string tree = folder.file("tree");
    const Outcome outcome =
        pick({"--list", files[2], "--folder", tree + "/", "--ext", "log", "--folder", tree, "--dropped", files[0]});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, files[2] + "\n" + tree + "/one.txt\n" + tree + "/sub/three.txt\n" + tree + "/two.log\n" +
                               files[0] + "\n");
}

TEST_F(PickCommandTest, ListsAFolderExactlyAsTheAddFolderButtonFillsTheList)
{
    // Hidden and `~` files, an upper-case extension, another extension, nested folders and a dot
    // folder; the expectation is whatever the button's command keeps, not a fixed list.
    for (const char *name : {"tree/b.txt", "tree/a.TXT", "tree/~lock.txt", "tree/.hidden.txt", "tree/notes.log",
                             "tree/x/deep.txt", "tree/x/y/deeper.txt", "tree/w/other.txt", "tree/w/.dotdir/in.txt"})
        folder.write(name, "text");
    const std::string tree = folder.file("tree");

    FakeServices fakes;
    // The fake prompt answers `txt` and the fake chooser returns the tree, so `AddFolderCommand`
    // fills the list as the button would.
    fakes.prompt.answers = {"txt"};
    fakes.folderChooser.results = {tree};
    MessageBoxErrorReport report(fakes.messages);
    FileList files;
    AddFolderCommand(fakes.services, report, files, "in Kestrand2021/08/31.Form1.PushButton4_Click ",
                     "in DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 ")
        .run();
    // Guards against two empty listings passing the comparison.
    ASSERT_GT(files.count(), 3);
    std::string expected;
    for (const std::string &path : files.snapshot())
        expected += path + "\n";

    const Outcome outcome = pick({"--list", "--folder", tree});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, expected);
}

// Lines longer than the read buffer are copied from their file: the rows are the drawn ones in every mode and
// layout, and a line larger than the memory allowed is written out whole.
TEST_F(PickCommandTest, LongLinesAreCopiedFromTheirFileNotHeld)
{
    // A 600000-byte line ending in CR LF and a 300000-byte last line without a break, beside
    // `a.txt`, so each mode meets lines larger than the read buffer.
    const std::vector<std::string> longLines = {
        folder.write("long.txt", "short\n" + std::string(600'000, 'L') + "\r\nend\n" + std::string(300'000, 'M')),
        files[0]};
    for (const auto &[name, mode] : modeNames) {
        for (const std::uint64_t seed : {1, 2, 3, 5, 8}) {
            std::vector<std::string> arguments = {"--mode", name, "--seed", std::to_string(seed)};
            arguments.insert(arguments.end(), longLines.begin(), longLines.end());
            const std::vector<std::string> rows = referenceRows(mode, seed, longLines);
            std::string expected;
            for (const std::string &row : rows)
                expected += row + "\n";
            EXPECT_EQ(pick(arguments).out, expected) << name << " seed " << seed;

            const ListviewTable table = ListviewTable::fromList(*referenceResults(mode, seed, longLines));
            const std::string output = folder.file("out.txt");
            for (const auto &[format, bytes] : {std::pair{"aligned", AlignedTextWriter::render(table)},
                                                std::pair{"comma", CommaDelimitedWriter::render(table)}}) {
                std::vector<std::string> withFormat = arguments;
                // Prepending the format options keeps the file arguments in the same order as in
                // the plain run.
                withFormat.insert(withFormat.begin(), {"--format", format, "--output", output});
                EXPECT_EQ(pick(withFormat).exitCode, 0);
                EXPECT_EQ(TempFolder::read(output), bytes) << name << " seed " << seed << " " << format;
            }
        }
    }
}

TEST_F(PickCommandTest, ALineLargerThanTheMemoryAllowedIsWrittenOutWhole)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#endif
    // One line of a gigabyte of zero bytes (a sparse file) under a 768 MiB address-space limit.
    const std::string huge = folder.file("huge.txt");
    // Truncating the empty file to 1 << 30 = 1073741824 bytes makes one sparse line of zero bytes.
    // That is larger than the 768 MiB limit, so exit 0 with nothing on standard error shows that
    // the line was written without being held in memory.
    ASSERT_EQ(::truncate(folder.write("huge.txt", "").c_str(), off_t(1) << 30), 0);
    const Outcome outcome = pick({"--mode", "line-all", "--output", "/dev/null", huge}, true);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
}
