#include "support/runharness.h"
#include "fakes/tempfolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using Mode = ExtractMode;

namespace {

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

} // namespace

// Draws with replacement: every line equally likely in each draw, the pair of two draws uniform over all pairs (so
// independent), and more draws than lines. Regular files and streams go through the same reservoirs.
TEST(SamplingKinds, RepeatDrawsAreUniformAndIndependent)
{
    TempFolder folder;
    const std::string path = folder.write("a.txt", numberedLines("a", 8));
    // line-each draws a counted file's line numbers; line-all streams through one-line reservoirs.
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

// Each line kept on its own with probability P: the count within 4 sigma in every run, every line kept about as
// often, and the rows in input order, in the line modes and (per word) the word modes.
TEST(SamplingKinds, ProbabilityKeepsEachLineByItsChanceInInputOrder)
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
TEST(SamplingKinds, InOrderGivesTheSameSetsAsRandomOrderSorted)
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
TEST(SamplingKinds, AHeaderIsNeverPicked)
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
TEST(SamplingKinds, AStopEndsTheReadOfTheKindsReadLineByLine)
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
