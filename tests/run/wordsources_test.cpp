/*
 * Checks that the word modes, when asked for sources, tag each drawn word with the file and line
 * it stands on, and that skipping empty words leaves every other word equally likely. Each run
 * goes through runWithSources, which turns sources on, lets a case change the options, and
 * collects rows in a SourceRows sink. The sink pairs each text with the path and line most
 * recently passed to setSource, so the run must call setSource before the rows it describes.
 * Counts of drawn words are then judged by a chi-square bound or by expectDistribution.
 */
#include "fakes/tempfolder.h"
#include "samplers/rowsink.h"
#include "support/expectdistribution.h"
#include "support/runharness.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Mode = ExtractMode;

// Keeps each row with the file and line the run says it comes from.
class SourceRows : public RowSink
{
public:
    // One collected row: the word's text and the source that was current when it arrived.
    struct Row
    {
        std::string text;
        std::string path;
        std::uint64_t line;
    };

    void clear() override { rows.clear(); }
    void appendRow(std::string text) override { rows.push_back({std::move(text), m_path, m_line}); }
    void appendRows(std::vector<std::string> texts) override
    {
        // Texts are moved in one at a time, so a batch gets the same source as single rows do.
        for (std::string &text : texts)
            appendRow(std::move(text));
    }
    // The word modes are expected to pass finished texts; ADD_FAILURE marks the test failed but
    // lets the run go on.
    void appendLine(const std::shared_ptr<InputFile> &, std::uint64_t, std::uint64_t) override
    {
        ADD_FAILURE() << "the word modes hand over their words' texts";
    }
    // Only records the source; it applies to every following row until the next call.
    void setSource(const std::string &path, std::uint64_t line) override
    {
        m_path = path;
        m_line = line;
    }

    std::vector<Row> rows;

private:
    std::string m_path;
    std::uint64_t m_line = 0;
};

std::vector<SourceRows::Row> runWithSources(Mode mode, std::uint64_t seed, const std::vector<std::string> &paths,
                                            const std::function<void(PickOptions &)> &set)
{
    RunHarness harness(mode, seed);
    // Set before the case's function runs, so a case can still turn sources off, as the proportion
    // test does.
    harness.options.withSource = true;
    set(harness.options);
    harness.addFiles(paths);
    SourceRows sink;
    // The progress callback ignores its arguments; only the collected rows are checked.
    harness.run.start(harness.files, sink, harness.options, harness.random, [](const RunProgress &, bool) {});
    return sink.rows;
}

// Chi-square of counts against equal expectations, with a bound no fair draw reaches (about p = 1e-7).
void expectEven(const std::map<std::string, int> &counts, std::size_t cells, double total, const std::string &what)
{
    // A cell that was never hit is absent from the map and adds nothing to the sum, so the number
    // of cells is checked first.
    ASSERT_EQ(counts.size(), cells) << what;
    const double expected = total / double(cells);
    double chiSquare = 0;
    for (const auto &[cell, count] : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    const double df = double(cells - 1);
    // A chi-square with df degrees of freedom has mean df and variance 2 df, so the bound sits
    // seven standard deviations above the mean; for 5 cells, df = 4 and the bound is 4 + 7 *
    // sqrt(8), about 23.8.
    EXPECT_LT(chiSquare, df + 7 * std::sqrt(2 * df)) << what;
}

} // namespace

// Every word names the line it stands on, in a file of several chunks with CR LF line ends, empty lines and runs
// of spaces: whatever is asked, each row's source line is the one its word names.
TEST(WordSources, EachWordsLineIsTheOneItStandsOnForEveryOption)
{
    TempFolder folder;
    std::string text;
    // Lines are added until the text passes 300000 bytes, so the file spans several chunks; every
    // fifth line is empty but still counted, and the source line must count it too.
    for (int line = 1; text.size() < 300000; ++line) {
        if (line % 5 == 0) {
            text += "\r\n";
            continue;
        }
        for (int word = 0; word < 1 + line % 9; ++word)
            text += std::string(word % 3 == 0 ? "  " : " ") + "L" + std::to_string(line);
        // Odd lines end in CR LF and even ones in LF, so both line ends have to count as exactly
        // one line.
        text += line % 2 ? "\r\n" : "\n";
    }
    // Both files hold the same text, so only the path tells their rows apart.
    const std::string a = folder.write("a.txt", text), b = folder.write("b.txt", text);
    struct Case
    {
        const char *name;
        std::function<void(PickOptions &)> set;
    };
    const Case cases[] = {
        {"one word", [](PickOptions &) {}},
        {"skipping empty words", [](PickOptions &o) { o.skipEmpty = true; }},
        {"100 words", [](PickOptions &o) { o.count = 100; }},
        {"100 words in order, skipping", [](PickOptions &o) { o.count = 100, o.inOrder = o.skipEmpty = true; }},
        {"100 draws with replacement", [](PickOptions &o) { o.count = 100, o.repeat = true; }},
        {"a fraction, skipping", [](PickOptions &o) { o.probability = 0.02, o.skipEmpty = true; }},
    };
    for (const Mode mode : {Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        for (const Case &c : cases) {
            const std::vector<SourceRows::Row> rows = runWithSources(mode, 7, {a, b}, c.set);
            // Every case is required to give at least ten rows, so the checks below have rows to
            // work on.
            ASSERT_GE(rows.size(), 10u) << c.name;
            int named = 0;
            for (const SourceRows::Row &row : rows) {
                // Empty words carry no number to compare with, so they are only left out of the
                // count.
                if (row.text.empty())
                    continue;
                ++named;
                // The word names its own line, so a source line that missed a CR LF or an empty
                // line shows up here.
                ASSERT_EQ("L" + std::to_string(row.line), row.text) << c.name << " in " << row.path;
            }
            // At least half the rows must be non-empty, so the line check is not passed by empty
            // words alone.
            EXPECT_GE(named, int(rows.size()) / 2) << c.name;
            // In every case, the rows start in a.txt and end in b.txt.
            EXPECT_EQ(rows.front().path, a) << c.name;
            EXPECT_EQ(rows.back().path, b) << c.name;
        }
    }
}

// One word of a small file, empty words skipped and sources shown: each non-empty word on each line equally likely.
TEST(WordSources, SkippingEmptyWordsWithSourcesDrawsEveryOtherWordEvenly)
{
    TempFolder folder;
    // The lines are: 1 with red and blue, 2 empty, 3 with red and green split by a lone CR, 4
    // empty, 5 with blue. The lone CR splits words but does not end the line.
    const std::string path = folder.write("w.txt", " red  blue\r\n\r\n  red\r green \n\nblue \r\n");
    for (const Mode mode : {Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        std::map<std::string, int> cells;
        const int runs = 3000;
        for (int seed = 1; seed <= runs; ++seed) {
            const std::vector<SourceRows::Row> rows =
                runWithSources(mode, std::uint64_t(seed), {path}, [](PickOptions &o) { o.skipEmpty = true; });
            // With one file and default options, each run gives exactly one row.
            ASSERT_EQ(rows.size(), 1u);
            ++cells[rows[0].text + ":" + std::to_string(rows[0].line)];
        }
        std::vector<std::string> seen;
        for (const auto &[cell, count] : cells)
            seen.push_back(cell);
        EXPECT_EQ(seen, (std::vector<std::string>{"blue:1", "blue:5", "green:3", "red:1", "red:3"}));
        // Five cells over 3000 runs: 600 expected in each.
        expectEven(cells, 5, runs, "words with their lines");
    }
}

// Every sampling kind of the word modes with empty words skipped, with and without sources, through the rows as they
// wait and are handed on: each non-empty word (with sources, each word on each line) drawn in its proportion, never
// an empty one, the in-order picks in the file's order.
TEST(WordSources, EverySamplingKindSkippingEmptyWordsDrawsTheOthersInProportion)
{
    TempFolder folder;
    const std::string path = folder.write("w.txt", " red  blue\r\n\r\n  red\r green \n\nblue \r\n");
    struct Case
    {
        const char *name;
        std::function<void(PickOptions &)> set;
        std::size_t picks; // per run, 0 when it varies
        // Whether rows must come in file order; this holds for the in-order picks and for the
        // probability kind.
        bool inOrder;
    };
    const Case cases[] = {
        {"two words", [](PickOptions &o) { o.count = 2; }, 2, false},
        {"two words in order", [](PickOptions &o) { o.count = 2, o.inOrder = true; }, 2, true},
        {"three draws with replacement", [](PickOptions &o) { o.count = 3, o.repeat = true; }, 3, false},
        {"each word by a chance of 0.4", [](PickOptions &o) { o.probability = 0.4; }, 0, true},
    };
    // With sources, five word-line pairs each get a fifth; without them, blue and red each stand
    // twice, so each gets two fifths.
    const std::map<std::string, double> withLines = {
        {"blue:1", 0.2}, {"blue:5", 0.2}, {"green:3", 0.2}, {"red:1", 0.2}, {"red:3", 0.2}};
    const std::map<std::string, double> texts = {{"blue", 0.4}, {"green", 0.2}, {"red", 0.4}};
    const int runs = 2000;
    for (const Mode mode : {Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        for (const Case &c : cases) {
            for (const bool withSource : {true, false}) {
                const std::string name = std::string(c.name) + (withSource ? " with sources" : " without") +
                                         (mode == Mode::WordFromEachFile ? ", each file" : ", all files");
                std::map<std::string, int> cells;
                int picks = 0;
                for (int seed = 1; seed <= runs; ++seed) {
                    const std::vector<SourceRows::Row> rows =
                        runWithSources(mode, std::uint64_t(seed), {path}, [&](PickOptions &o) {
                            o.skipEmpty = true;
                            o.withSource = withSource;
                            c.set(o);
                        });
                    // The probability kind keeps a varying number of words, so its row count is
                    // not checked.
                    if (c.picks > 0)
                        ASSERT_EQ(rows.size(), c.picks) << name;
                    for (std::size_t i = 0; i < rows.size(); ++i) {
                        ASSERT_FALSE(rows[i].text.empty()) << name;
                        if (withSource && c.inOrder && i > 0)
                            ASSERT_LE(rows[i - 1].line, rows[i].line) << name;
                        ++cells[withSource ? rows[i].text + ":" + std::to_string(rows[i].line) : rows[i].text];
                        ++picks;
                    }
                }
                // picks counts every row of every run, the total the proportions are measured
                // against.
                expectDistribution(cells, withSource ? withLines : texts, picks, name);
            }
        }
    }
}
