#include "core/failure.h"
#include "support/runharness.h"
#include "fakes/tempfolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using Mode = ExtractMode;

TEST(ExtractionRun, WithNoFilesSaysSoAndTouchesNothing)
{
    RunHarness harness(Mode::LineFromEachFile);
    harness.results.append("earlier row");
    const RunOutcome outcome = harness.start();

    EXPECT_TRUE(outcome.noFiles);
    EXPECT_TRUE(harness.fakes.messages.shown.empty()) << "the caller says so";
    EXPECT_EQ(harness.rows(), std::vector<std::string>{"earlier row"});
    EXPECT_EQ(harness.fakes.pump.passes, 0);
    EXPECT_FALSE(harness.run.running());
}

TEST(ExtractionRun, EachModeAddsItsRowsInListOrderWithOnePassPerFile)
{
    TempFolder folder;
    const std::vector<std::string> paths = {folder.write("a.txt", "alpha\r\n"), folder.write("b.txt", ""),
                                            folder.write("c.txt", "gamma")};
    struct Case
    {
        Mode mode;
        std::vector<std::string> rows;
    };
    for (const Case &c :
         {Case{Mode::LineFromEachFile, {"alpha", "", "gamma"}}, Case{Mode::WordFromEachFile, {"alpha", "", "gamma"}},
          Case{Mode::WordFromAllFiles, {"alpha", "", "gamma"}}}) {
        RunHarness harness(c.mode);
        harness.addFiles(paths);
        harness.results.append("from an earlier run");
        // The word "alpha" is drawn from "alpha" and the empty word after the CR LF's space; pin it by
        // dropping the line break for the word modes.
        if (c.mode != Mode::LineFromEachFile)
            harness.files.setTextAt(1, folder.write("a2.txt", "alpha"));
        harness.start();
        EXPECT_EQ(harness.rows(), c.rows) << int(c.mode);
        EXPECT_EQ(harness.fakes.pump.passes, 3);
        EXPECT_FALSE(harness.outcome.noFiles);
        EXPECT_EQ(harness.outcome.rows, 3u);
        EXPECT_EQ(harness.outcome.filesRead, 3);
        EXPECT_EQ(harness.outcome.filesFailed, 0);
        EXPECT_TRUE(harness.reports().empty());
        EXPECT_FALSE(harness.run.running());
    }
}

TEST(ExtractionRun, PooledLinePicksAsSoonAsOneFileWasRead)
{
    TempFolder folder;
    struct Case
    {
        const char *name;
        std::vector<std::string> files;
        std::vector<std::string> rows;
    };
    const std::string missing = folder.file("missing.txt");
    for (const Case &c : {Case{"one line", {folder.write("one.txt", "only\n")}, {"only"}},
                          Case{"one empty file", {folder.write("empty.txt", "")}, {""}},
                          Case{"nothing readable", {missing, folder.path()}, {}}}) {
        RunHarness harness(Mode::LineFromAllFiles);
        harness.addFiles(c.files);
        harness.start();
        EXPECT_EQ(harness.rows(), c.rows) << c.name;
    }
}

TEST(ExtractionRun, UnreadableFileContributesNothingAndIsReportedOnce)
{
    TempFolder folder;
    const std::string good = folder.write("good.txt", "kept");
    const std::string missing = folder.file("gone.txt");
    struct Case
    {
        Mode mode;
        int readLine;
    };
    for (const Case &c : {Case{Mode::LineFromEachFile, 118}, Case{Mode::LineFromAllFiles, 140},
                          Case{Mode::WordFromEachFile, 170}, Case{Mode::WordFromAllFiles, 198}}) {
        for (const bool missingFirst : {true, false}) {
            RunHarness harness(c.mode);
            harness.addFiles(missingFirst ? std::vector<std::string>{missing, good}
                                          : std::vector<std::string>{good, missing});
            harness.start();
            EXPECT_EQ(harness.rows(), std::vector<std::string>{"kept"}) << int(c.mode);
            ASSERT_EQ(harness.reportLines(), std::vector<int>{c.readLine}) << int(c.mode);
            EXPECT_EQ(harness.reports()[0].description.rfind("File not found", 0), 0u);
            EXPECT_NE(harness.reports()[0].description.find(missing), std::string::npos);
            EXPECT_EQ(harness.outcome.filesRead, 1);
            EXPECT_EQ(harness.outcome.filesFailed, 1);
            EXPECT_FALSE(harness.run.running());
        }
    }
}

TEST(ExtractionRun, ReportsTheMissingFileExactlyAsTheErrorReportBuildsIt)
{
    TempFolder folder;
    RunHarness harness(Mode::LineFromEachFile);
    harness.addFiles({folder.file("gone.txt")});
    harness.start();
    ASSERT_EQ(harness.fakes.messages.shown.size(), 1u);
    const auto &shown = harness.fakes.messages.shown[0];
    EXPECT_EQ(shown.text,
              ErrorReport::buildMessage(RunHarness::Location, 118, "File not found: " + folder.file("gone.txt")));
    EXPECT_EQ(shown.title, "Application Error");
}

TEST(ExtractionRun, NonRegularFilesFailAtOnceInEveryMode)
{
    TempFolder folder;
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Mode mode :
         {Mode::LineFromEachFile, Mode::LineFromAllFiles, Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        RunHarness harness(mode);
        harness.addFiles({fifo, "/dev/zero", folder.path()});
        harness.start();
        EXPECT_TRUE(harness.rows().empty());
        ASSERT_EQ(harness.reports().size(), 3u);
        for (const auto &report : harness.reports())
            EXPECT_EQ(report.description.rfind("Path/File access error", 0), 0u) << report.description;
    }
}

TEST(ExtractionRun, ASecondClickDuringTheEventPassIsRefused)
{
    TempFolder folder;
    RunHarness harness(Mode::LineFromEachFile);
    harness.addFiles({folder.write("a.txt", "a"), folder.write("b.txt", "b")});
    harness.fakes.pump.everyPass = [&] {
        EXPECT_TRUE(harness.run.running());
        harness.start();
    };
    harness.start();
    EXPECT_EQ(harness.rows(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(harness.fakes.pump.passes, 2);
    EXPECT_FALSE(harness.run.running());
}

TEST(ExtractionRun, KeepsItsModeAndCountWhenTheWindowChangesThingsMeanwhile)
{
    TempFolder folder;
    RunHarness harness(Mode::LineFromEachFile);
    harness.addFiles({folder.write("a.txt", "a"), folder.write("b.txt", "b"), folder.write("c.txt", "c")});
    harness.fakes.pump.actions[2] = [&] {
        harness.options.mode = Mode::WordFromEachFile; // for the next run
        harness.files.append(folder.write("d.txt", "added meanwhile"));
        harness.files.removeAt(1); // b moves up to row 1, so row 3 is the new d; row 4 is gone
    };
    harness.start();
    EXPECT_EQ(harness.rows(), (std::vector<std::string>{"a", "c", "added meanwhile"}));
    EXPECT_TRUE(harness.reports().empty());

    harness.fakes.pump.actions[4] = [&] { harness.files.clear(); };
    harness.start(); // now a word mode, and rows 2.. vanish in the first pass
    EXPECT_TRUE(harness.rows().empty());
    EXPECT_EQ(harness.reportLines(), (std::vector<int>{168, 168, 168}));
}

TEST(ExtractionRun, WithNoOptionSelectedEmptiesTheResultsAndReadsNothing)
{
    TempFolder folder;
    RunHarness harness(Mode::LineFromEachFile);
    harness.options.mode = std::nullopt;
    harness.addFiles({folder.write("a.txt", "a")});
    harness.results.append("old");
    harness.start();
    EXPECT_TRUE(harness.rows().empty());
    EXPECT_EQ(harness.fakes.pump.passes, 0);
    EXPECT_EQ(harness.outcome.filesRead, 0);
}

TEST(ExtractionRun, WordFromAllFilesAddsRowsOnlyAfterEveryFileWasRead)
{
    TempFolder folder;
    RunHarness harness(Mode::WordFromAllFiles);
    harness.addFiles({folder.write("a.txt", "first"), folder.write("b.txt", "second")});
    std::vector<int> rowsSeen;
    harness.fakes.pump.everyPass = [&] { rowsSeen.push_back(harness.results.count()); };
    harness.start();
    EXPECT_EQ(rowsSeen, (std::vector<int>{0, 0}));
    EXPECT_EQ(harness.rows(), (std::vector<std::string>{"first", "second"}));
}

TEST(ExtractionRun, WordModesGiveOneRowPerStartedBlock)
{
    TempFolder folder;
    for (const Mode mode : {Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        RunHarness harness(mode);
        harness.addFiles({folder.write("exact.txt", std::string(65536, 'w')),
                          folder.write("over.txt", std::string(65536, 'v') + "x")});
        harness.start();
        EXPECT_EQ(harness.rows(), (std::vector<std::string>{std::string(65536, 'w'), std::string(65536, 'v'), "x"}));
    }
}

// The pooled pick is made from each file's counted bytes: growth is ignored, while a file that shrank or was
// deleted after counting is reported once and the pick is drawn again among the rest.
TEST(ExtractionRun, PooledPickUsesTheCountedBytesAndReportsFilesThatShrankOrVanished)
{
    TempFolder folder;
    {
        // Rewritten with more lines after it was counted: still one row, the counted line.
        const std::string growing = folder.write("grows.txt", "only");
        RunHarness harness(Mode::LineFromAllFiles);
        // A second, missing file gives the run a pass between counting and picking; it adds no line.
        harness.addFiles({growing, folder.file("missing.txt")});
        harness.fakes.pump.actions[2] = [&] { folder.write("grows.txt", "only\nmore\nand more\n"); };
        harness.start();
        EXPECT_EQ(harness.rows(), std::vector<std::string>{"only"});
        EXPECT_EQ(harness.reportLines(), std::vector<int>{140});
    }
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Whichever changed file is drawn fails once, and the draw falls at last on c.txt's one empty line.
        const std::string shrinking = folder.write("shrinks.txt", "one\ntwo\nthree\nfour");
        const std::string deleted = folder.write("deleted.txt", "gone\n");
        RunHarness harness(Mode::LineFromAllFiles, seed);
        harness.addFiles({shrinking, deleted, folder.write("c.txt", "")});
        harness.fakes.pump.actions[3] = [&] {
            ::truncate(shrinking.c_str(), 5);
            ::unlink(deleted.c_str());
        };
        harness.start();
        EXPECT_EQ(harness.rows(), std::vector<std::string>{""}) << seed;
        for (const RunHarness::Report &report : harness.reports()) {
            EXPECT_EQ(report.line, 158);
            const bool named =
                report.description == "Path/File access error: the file shrank while it was read: " + shrinking ||
                report.description == "File not found: the file was deleted while it was read: " + deleted;
            EXPECT_TRUE(named) << report.description;
        }
    }
}

// Each entry equally likely: the counts over many runs stay within five standard deviations.
TEST(ExtractionRun, PicksUniformlyInEachMode)
{
    TempFolder folder;
    struct Case
    {
        const char *name;
        Mode mode;
        std::vector<std::string> files;
        std::vector<std::string> outcomes;
    };
    for (const Case &c : {Case{"two lines", Mode::LineFromEachFile, {folder.write("ab.txt", "A\nB")}, {"A", "B"}},
                          Case{"two one-line files pooled",
                               Mode::LineFromAllFiles,
                               {folder.write("l1.txt", "L1\r\nL2\r\n"), folder.write("l3.txt", "L3\nL4")},
                               {"L1", "L2", "L3", "L4"}},
                          Case{"two words and a break",
                               Mode::WordFromEachFile,
                               {folder.write("w.txt", "w1 w2\r\n")},
                               {"w1", "w2", ""}}}) {
        RunHarness harness(c.mode, 77);
        harness.addFiles(c.files);
        std::map<std::string, int> counts;
        const int runs = 3000;
        for (int i = 0; i < runs; ++i) {
            harness.start();
            ASSERT_EQ(harness.rows().size(), 1u);
            ++counts[harness.rows()[0]];
        }
        const double p = 1.0 / double(c.outcomes.size());
        ASSERT_EQ(counts.size(), c.outcomes.size()) << c.name;
        for (const std::string &outcome : c.outcomes)
            EXPECT_NEAR(counts[outcome], runs * p, 5 * std::sqrt(runs * p * (1 - p))) << c.name << ": " << outcome;
    }
}
