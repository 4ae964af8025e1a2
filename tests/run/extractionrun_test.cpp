#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "support/runharness.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Mode = ExtractMode;

namespace {

// A gzip or zstd copy of path made by the system's own tool.
std::string compressed(const std::string &path, const std::string &tool)
{
    const std::string out = path + (tool == "gzip" ? ".gz" : ".zst");
    const std::string command =
        tool == "gzip" ? "gzip -c -- '" + path + "' > '" + out + "'" : "zstd -q -c -- '" + path + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

// Lines "NAME-1" to "NAME-count", so that a row tells its file and line.
std::string numberedLines(const std::string &name, int count, const std::string &header = {})
{
    std::string text = header.empty() ? "" : header + "\n";
    for (int i = 1; i <= count; ++i)
        text += name + "-" + std::to_string(i) + "\n";
    return text;
}

// The place of a row "NAME-N" among the inputs a, b, c: (file, line).
std::pair<char, int> placeOf(const std::string &row)
{
    return {row[0], std::stoi(row.substr(row.find('-') + 1))};
}

std::vector<std::string> runRows(Mode mode, std::uint64_t seed, const std::vector<std::string> &paths,
                                 const std::function<void(PickOptions &)> &set)
{
    RunHarness harness(mode, seed);
    set(harness.options);
    harness.addFiles(paths);
    harness.start();
    return harness.rows();
}

// Chi-square of counts against equal expectations, with a bound no fair draw reaches (about p = 1e-7).
void expectEven(const std::map<std::string, int> &counts, std::size_t cells, double total, const std::string &what)
{
    ASSERT_EQ(counts.size(), cells) << what;
    const double expected = total / double(cells);
    double chiSquare = 0;
    for (const auto &[cell, count] : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    const double df = double(cells - 1);
    EXPECT_LT(chiSquare, df + 7 * std::sqrt(2 * df)) << what;
}

// A seed whose first draw from 0..1 gives want.
std::uint64_t seedDrawing(std::int64_t want)
{
    for (std::uint64_t seed = 1; seed < 1000; ++seed)
        if (RandomSource::seeded(seed).randomNumberLong(0, 1) == want)
            return seed;
    return 0;
}

} // namespace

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

// Compressed files read as the text they hold: the word modes, which read every file as a stream anyway, give
// the very rows of the plain file; the line modes pick from the decompressed lines.
TEST(ExtractionRun, ReadsGzipAndZstdFilesDecompressed)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 30000; ++i)
        bytes += "word" + std::to_string(i % 97) + (i % 5 == 0 ? "\n" : " ");
    const std::string plain = folder.write("text.txt", bytes);
    const std::string oneLine = folder.write("one.txt", "the only line\n");
    for (const std::string tool : {"gzip", "zstd"}) {
        const std::string packed = compressed(plain, tool);
        for (const Mode mode : {Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
            RunHarness expected(mode, 5);
            expected.addFiles({plain, oneLine});
            expected.start();
            RunHarness harness(mode, 5);
            harness.addFiles({packed, oneLine});
            harness.start();
            EXPECT_EQ(harness.rows(), expected.rows()) << tool;
            EXPECT_TRUE(harness.reports().empty()) << tool;
        }
        for (const Mode mode : {Mode::LineFromEachFile, Mode::LineFromAllFiles}) {
            RunHarness harness(mode, 5);
            harness.addFiles({compressed(oneLine, tool)});
            harness.start();
            EXPECT_EQ(harness.rows(), std::vector<std::string>{"the only line"}) << tool;
        }
    }
}

TEST(ExtractionRun, ReportsCompressedDataThatIsCutShortOrDamaged)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    const std::string packed = compressed(folder.write("text.txt", bytes), "gzip");
    std::string gz = TempFolder::read(packed);
    const std::string cut = folder.write("cut.gz", gz.substr(0, gz.size() / 2));
    gz[gz.size() / 2] = char(gz[gz.size() / 2] ^ 0x55);
    gz[gz.size() / 2 + 1] = char(gz[gz.size() / 2 + 1] ^ 0x55);
    const std::string damaged = folder.write("damaged.gz", gz);
    for (const auto &[path, description] :
         {std::pair{cut, "Path/File access error: the compressed data ends early: " + cut},
          std::pair{damaged, "Path/File access error: the compressed data is damaged: " + damaged}}) {
        RunHarness harness(Mode::LineFromEachFile);
        harness.addFiles({path});
        harness.start();
        EXPECT_TRUE(harness.rows().empty());
        ASSERT_EQ(harness.reports().size(), 1u);
        EXPECT_EQ(harness.reports()[0].description, description);
    }
}

// Streams are read once, as they come, in every mode; the window's run (the default) refuses them.
TEST(ExtractionRun, ReadsAFifoOnceInEveryModeWhenStreamsAreAccepted)
{
    TempFolder folder;
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Mode mode :
         {Mode::LineFromEachFile, Mode::LineFromAllFiles, Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        RunHarness harness(mode);
        PickOptions options;
        options.acceptStreams = true;
        harness.options.acceptStreams = options.acceptStreams;
        harness.addFiles({fifo});
        std::thread writer([&] { folder.write("pipe", "streamed"); });
        harness.start();
        writer.join();
        EXPECT_EQ(harness.rows(), std::vector<std::string>{"streamed"}) << int(mode);
        EXPECT_TRUE(harness.reports().empty());
    }
    RunHarness window(Mode::LineFromEachFile);
    window.addFiles({fifo});
    window.start();
    ASSERT_EQ(window.reports().size(), 1u);
    EXPECT_EQ(window.reports()[0].description, "Path/File access error: a named pipe, not a text file: " + fifo);
}

// Reads a few gigabytes of a sparse file; set KESTRAND_SKIP_LONG_TESTS to leave it out.
TEST(LongRunning, StreamsASparseFileOfSeveralGigabytes)
{
    if (std::getenv("KESTRAND_SKIP_LONG_TESTS"))
        GTEST_SKIP() << "KESTRAND_SKIP_LONG_TESTS is set";
    TempFolder folder;
    const std::string path = folder.file("sparse.txt");
    const std::string tail = "\nlast line\r\n";
    const off_t holeSize = off_t(3) << 30;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), holeSize), ssize_t(tail.size()));
        ::close(fd);
    }
    // Two lines: three gigabytes of zero bytes, then the last line, which the seed picks.
    RunHarness harness(ExtractMode::LineFromEachFile, seedDrawing(1));
    harness.addFiles({path});
    harness.start();
    EXPECT_EQ(harness.rows(), std::vector<std::string>{"last line"});
    EXPECT_TRUE(harness.reports().empty());
}

// Draws with replacement: every line equally likely in each draw, the pair of two draws uniform over all pairs (so
// independent), and more draws than lines. Regular files and streams go through the same reservoirs.
TEST(ExtractionRun, RepeatDrawsAreUniformAndIndependent)
{
    TempFolder folder;
    const std::string path = folder.write("a.txt", numberedLines("a", 8));
    // Both modes draw line numbers of the counted files.
    for (const Mode mode : {Mode::LineFromEachFile, Mode::LineFromAllFiles}) {
        std::map<std::string, int> singles;
        std::map<std::string, int> pairs;
        const int runs = 3000;
        for (int seed = 1; seed <= runs; ++seed) {
            const std::vector<std::string> rows = runRows(mode, std::uint64_t(seed), {path}, [](PickOptions &o) {
                o.repeat = true;
                o.count = 2;
            });
            ASSERT_EQ(rows.size(), 2u);
            ++singles[rows[0]];
            ++singles[rows[1]];
            ++pairs[rows[0] + " " + rows[1]];
        }
        expectEven(singles, 8, 2 * runs, "single draws");
        expectEven(pairs, 64, runs, "pairs of draws");
    }
    for (const Mode mode : {Mode::LineFromEachFile, Mode::LineFromAllFiles}) {
        const std::vector<std::string> many = runRows(mode, 5, {path, path}, [](PickOptions &o) {
            o.repeat = true;
            o.count = 50;
        });
        EXPECT_EQ(many.size(), mode == Mode::LineFromEachFile ? 100u : 50u);
    }
}

// A whole shuffle of files read through their counts gives every order of their lines equally often, lines of
// different files mixed, whether every line is asked for or more than there are, and the same order as a run that
// held every line.
TEST(ExtractionRun, WholeShufflesGiveEveryOrderEquallyOften)
{
    TempFolder folder;
    const std::vector<std::string> paths = {folder.write("a.txt", numberedLines("a", 2)),
                                            folder.write("b.txt", numberedLines("b", 2))};
    for (const std::uint64_t count : {std::uint64_t(4), PickOptions::All}) {
        std::map<std::string, int> orders;
        const int runs = 2400;
        for (int seed = 1; seed <= runs; ++seed) {
            const std::vector<std::string> rows =
                runRows(Mode::LineFromAllFiles, std::uint64_t(seed), paths, [&](PickOptions &o) { o.count = count; });
            ASSERT_EQ(rows.size(), 4u);
            ++orders[rows[0] + " " + rows[1] + " " + rows[2] + " " + rows[3]];
            if (seed % 400 == 0) {
                const std::vector<std::string> held = runRows(Mode::LineFromAllFiles, std::uint64_t(seed), paths,
                                                              [&](PickOptions &o) { o.count = count, o.useIndex = false; });
                EXPECT_EQ(rows, held) << "seed " << seed;
            }
        }
        expectEven(orders, 24, runs, "orders of " + std::to_string(count));
    }
}

// Each line kept on its own with probability P: the count within 4 sigma in every run, every line kept about as
// often, and the rows in input order, in the line modes and (per word) the word modes.
TEST(ExtractionRun, ProbabilityKeepsEachLineByItsChanceInInputOrder)
{
    TempFolder folder;
    const std::vector<std::string> paths = {folder.write("a.txt", numberedLines("a", 300)),
                                            folder.write("b.txt", numberedLines("b", 200))};
    const double p = 0.3;
    const int runs = 200;
    std::map<std::string, int> kept;
    for (const Mode mode : {Mode::LineFromEachFile, Mode::LineFromAllFiles}) {
        for (int seed = 1; seed <= runs; ++seed) {
            const std::vector<std::string> rows =
                runRows(mode, std::uint64_t(seed), paths, [&](PickOptions &o) { o.probability = p; });
            EXPECT_LT(std::abs(double(rows.size()) - 500 * p), 4 * std::sqrt(500 * p * (1 - p))) << seed;
            std::vector<std::pair<char, int>> places;
            for (const std::string &row : rows) {
                places.push_back(placeOf(row));
                ++kept[row];
            }
            EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << seed;
        }
    }
    double total = 0;
    for (const auto &[row, count] : kept)
        total += count;
    expectEven(kept, 500, total, "lines kept");

    std::string words;
    for (int i = 0; i < 1000; ++i)
        words += "w" + std::to_string(i) + (i % 10 == 9 ? "\n" : " ");
    const std::string wordFile = folder.write("w.txt", words);
    const std::vector<std::string> wordRows =
        runRows(Mode::WordFromEachFile, 3, {wordFile}, [](PickOptions &o) { o.probability = 0.5; });
    EXPECT_LT(std::abs(double(wordRows.size()) - 500), 4 * std::sqrt(250.0));
    std::vector<int> numbers;
    for (const std::string &row : wordRows)
        numbers.push_back(std::stoi(row.substr(1)));
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
}

// In input order the rows are the very K-set random order gives with the same seed, sorted: every mode and
// sampler, regular files and a header. (The word modes skip the empty word after each file's last line break.)
TEST(ExtractionRun, InOrderGivesTheSameSetsAsRandomOrderSorted)
{
    TempFolder folder;
    const std::vector<std::string> paths = {folder.write("a.txt", numberedLines("a", 2000)),
                                            folder.write("b.txt", numberedLines("b", 40, "b-0")),
                                            folder.write("c.txt", numberedLines("c", 3))};
    const struct
    {
        Mode mode;
        bool skipEmpty;
        bool header;
    } cases[] = {{Mode::LineFromEachFile, false, false}, {Mode::LineFromEachFile, true, false},
                 {Mode::LineFromAllFiles, false, false}, {Mode::LineFromAllFiles, false, true},
                 {Mode::WordFromEachFile, true, false},  {Mode::WordFromAllFiles, true, false}};
    for (const auto &c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const auto set = [&](bool inOrder) {
                return [&, inOrder](PickOptions &o) {
                    o.count = 10;
                    o.skipEmpty = c.skipEmpty;
                    o.header = c.header;
                    o.inOrder = inOrder;
                };
            };
            std::vector<std::string> random = runRows(c.mode, seed, paths, set(false));
            const std::vector<std::string> ordered = runRows(c.mode, seed, paths, set(true));
            // A header, the first line of a.txt, stands first in input order too.
            std::sort(random.begin(), random.end(),
                      [](const std::string &a, const std::string &b) { return placeOf(a) < placeOf(b); });
            EXPECT_EQ(ordered, random) << int(c.mode) << " seed " << seed;
        }
    }
}

// A header is never picked, whatever the kind of draw, and comes once, first.
TEST(ExtractionRun, AHeaderIsNeverPicked)
{
    TempFolder folder;
    const std::vector<std::string> paths = {folder.write("a.txt", "H\nx\n"), folder.write("b.txt", "H\ny\nz"),
                                            folder.write("c.txt", "H")};
    const std::function<void(PickOptions &)> kinds[] = {
        [](PickOptions &o) { o.count = 2; },
        [](PickOptions &o) {
            o.repeat = true;
            o.count = 5;
        },
        [](PickOptions &o) { o.probability = 0.9; },
    };
    for (const Mode mode :
         {Mode::LineFromEachFile, Mode::LineFromAllFiles, Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        for (const auto &kind : kinds) {
            for (std::uint64_t seed = 1; seed <= 30; ++seed) {
                const std::vector<std::string> rows = runRows(mode, seed, paths, [&](PickOptions &o) {
                    kind(o);
                    o.header = true;
                });
                ASSERT_FALSE(rows.empty());
                EXPECT_EQ(rows[0], "H");
                EXPECT_EQ(std::count(rows.begin(), rows.end(), "H"), 1) << int(mode) << " seed " << seed;
            }
        }
    }
}

// The kinds that read a file line by line as they keep or draw (with replacement, with a probability) stop where a
// stop was asked for, as the other readers do: inside the first file, which then does not count as read.
TEST(ExtractionRun, AStopEndsTheReadOfTheKindsReadLineByLine)
{
    TempFolder folder;
    const std::vector<std::string> paths = {folder.write("a.txt", numberedLines("a", 400000)),
                                            folder.write("b.txt", numberedLines("b", 10))};
    const std::function<void(PickOptions &)> kinds[] = {
        [](PickOptions &o) { o.probability = 1; },
        [](PickOptions &o) { o.probability = 1, o.mode = Mode::LineFromAllFiles; },
        [](PickOptions &o) { o.repeat = true, o.count = 5, o.skipEmpty = true; },
    };
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind) {
        RunHarness harness(Mode::LineFromEachFile);
        kinds[kind](harness.options);
        harness.addFiles(paths);
        // Each look at the clock is 20 ms on: pass 1 starts the first file, pass 2 falls while it is read.
        harness.run.pacer().setClock(
            [now = std::chrono::steady_clock::time_point()]() mutable { return now += std::chrono::milliseconds(20); });
        harness.fakes.pump.actions[2] = [&] { harness.run.requestStop(); };
        const RunOutcome outcome = harness.start();
        EXPECT_LT(harness.rows().size(), 400000u) << "kind " << kind;
        EXPECT_EQ(outcome.filesRead, 0) << "kind " << kind;
        EXPECT_EQ(harness.fakes.pump.passes, 2) << "kind " << kind << ": the second file was never started";
    }
}
