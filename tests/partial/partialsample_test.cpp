/*
 * Tests the partial-sample pipeline, from reading ranges of files to merging and storing what was
 * drawn. linesOf is the reference line rule and PatternSampler a LineTaker with fixed gaps;
 * together they check that SplitRange and RangeLineReader hand every line of every file to exactly
 * one range, at the right place. samplePartition and mergedPicks feed numbered lines through
 * KeyedReservoir and PartialMerger, and chi-square tests compare the merged picks with one uniform
 * draw. Further tests check that PartialText round-trips any bytes and refuses damaged text, that
 * PartialMerger refuses partials that do not fit and numbers pending lines, and that probability
 * sampling keeps each line on its own.
 */
#include "draw/keyedreservoir.h"
#include "draw/randomsource.h"
#include "fakes/tempfolder.h"
#include "input/inputfile.h"
#include "partial/partialmerger.h"
#include "partial/partialtext.h"
#include "text/linetaker.h"
#include "text/rangelinereader.h"
#include "text/splitrange.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace {

// The line rule of the line modes, written plainly: what every split must give back.
std::vector<std::string> linesOf(const std::string &bytes)
{
    // Splits on LF and drops one CR before it; a final LF adds no empty line, so "a\r\nb\n" gives
    // {"a", "b"} and "\n\n\n" gives three empty lines.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t feed = bytes.find('\n', at);
        std::string line = bytes.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (feed == std::string::npos)
            break;
        at = feed + 1;
    }
    // An empty file still counts as one empty line, which is what the ranges must report for it.
    if (bytes.empty())
        lines.emplace_back();
    return lines;
}

// Takes lines by a fixed pattern of gaps, so the reader's jumps over passed lines are exercised.
class PatternSampler : public LineTaker
{
public:
    // The first gap is passed before the first take; the gaps must not be empty, since element 0
    // is read here.
    explicit PatternSampler(std::vector<std::uint64_t> gaps) : m_gaps(std::move(gaps)) { m_toPass = m_gaps[0]; }
    std::uint64_t linesToPass() const override { return m_toPass; }
    // The reader is to pass at most linesToPass lines, so m_toPass reaches zero exactly when the
    // next line is to be taken.
    void pass(std::uint64_t lines) override
    {
        m_seen += lines;
        m_toPass -= lines;
    }
    // The index is the count of lines seen before this one, and the next gap cycles through the
    // pattern: {2, 0, 1, 5} passes 2, takes, takes the very next line, passes 1, takes, passes 5,
    // takes, then starts over with 2.
    void take(std::string &&text, std::uint64_t place) override
    {
        taken.push_back({m_seen++, text, place});
        m_toPass = m_gaps[++m_next % m_gaps.size()];
    }
    struct Taken
    {
        std::uint64_t index; // among the lines taking part in the range
        std::string text;
        // The place the reader gave, counted from the first line of the range rather than of the
        // file.
        std::uint64_t place;
    };
    std::vector<Taken> taken;
    std::uint64_t seen() const { return m_seen; }

private:
    std::vector<std::uint64_t> m_gaps;
    std::size_t m_next = 0;
    std::uint64_t m_toPass = 0;
    std::uint64_t m_seen = 0;
};

// Each file probes one case of the line rule, and the trailing empty file checks that the last
// file is still counted when it has no bytes.
const std::vector<std::string> EdgeFiles = {
    "one\r\ntwo\r\n\r\nthree\r\n",                                  // CR LF throughout
    "no final line feed\nlast",                                     // no final LF
    "",                                                             // empty: one empty line
    std::string(300, 'x') + "\n" + std::string(5, 'y') + "\nshort", // a line longer than most ranges
    "\n\n\n",                                                       // empty lines only
    "ends in CR\r",                                                 // a CR at the very end
    "",                                                             // another empty file, at the end
};

// Fields not passed stay empty or zero, which is all the statistics and text tests need.
PartialSample::Line lineOf(std::uint64_t key, std::string text, std::string path = {}, std::uint64_t number = 0,
                           std::uint64_t file = 0, std::uint64_t from = 0, std::uint64_t place = 0)
{
    PartialSample::Line line;
    line.key = key;
    line.text = std::move(text);
    line.path = std::move(path);
    line.number = number;
    line.file = file;
    line.from = from;
    line.place = place;
    return line;
}

} // namespace

// Every line of every file is read by exactly one of N ranges, N = 1..16, at the place it has in its file, with
// and without jumps over passed lines and with empty lines skipped.
TEST(SplitRangeTest, TheRangesHoldEveryLineExactlyOnceForEveryNumberOfRanges)
{
    TempFolder folder;
    std::vector<std::string> paths;
    std::vector<std::uint64_t> sizes;
    for (std::size_t i = 0; i < EdgeFiles.size(); ++i) {
        paths.push_back(folder.write("f" + std::to_string(i), EdgeFiles[i]));
        sizes.push_back(EdgeFiles[i].size());
    }
    // Both line modes and both feeding styles are checked: gaps {0} take every line, while {2, 0,
    // 1, 5} make the reader jump over passed lines.
    for (const bool skipEmpty : {false, true}) {
        for (const std::vector<std::uint64_t> &gaps : {std::vector<std::uint64_t>{0}, {2, 0, 1, 5}}) {
            // Up to 16 ranges, so some ranges own no bytes of a small file and many are far
            // shorter than the 300-byte line.
            for (std::uint64_t parts = 1; parts <= 16; ++parts) {
                // file -> place -> how often it was taken
                std::vector<std::map<std::uint64_t, int>> takenAt(paths.size());
                std::vector<std::uint64_t> lineCounts(paths.size());
                for (std::uint64_t part = 0; part < parts; ++part) {
                    const SplitRange range(part, parts, sizes);
                    for (std::size_t f = 0; f < paths.size(); ++f) {
                        // bytesOf gives nothing for a file this range owns no bytes of, and such a
                        // file is not even opened.
                        const auto bytes = range.bytesOf(f);
                        if (!bytes)
                            continue;
                        InputFile file(paths[f]);
                        PatternSampler sampler(gaps);
                        RangeLineReader reader(skipEmpty, false);
                        // outcome.lines counts every line the range owns, skipped empty ones
                        // included, as the totals checked below require.
                        const RangeLineReader::Outcome outcome = reader.read(file, *bytes, sampler);
                        // The places of a range count on from the lines of the ranges before it.
                        const std::uint64_t before = lineCounts[f];
                        lineCounts[f] += outcome.lines;
                        const std::vector<std::string> expected = linesOf(EdgeFiles[f]);
                        for (const auto &taken : sampler.taken) {
                            // Guards the index before comparing, so a misplaced line fails here
                            // instead of reading past the expected lines.
                            ASSERT_LT(before + taken.place, expected.size());
                            EXPECT_EQ(taken.text, expected[before + taken.place]);
                            ++takenAt[f][before + taken.place];
                        }
                    }
                }
                for (std::size_t f = 0; f < paths.size(); ++f) {
                    const std::vector<std::string> expected = linesOf(EdgeFiles[f]);
                    // The ranges' line counts must add up to the file's lines, so no line is
                    // counted by two ranges or by none.
                    EXPECT_EQ(lineCounts[f], expected.size()) << "file " << f << ", " << parts << " ranges";
                    for (const auto &[place, times] : takenAt[f])
                        EXPECT_EQ(times, 1) << "file " << f << " line " << place << ", " << parts << " ranges";
                    // Lines that take part: all of them, or only the non-empty ones when empty
                    // lines are skipped.
                    const auto taking = std::count_if(expected.begin(), expected.end(), [&](const std::string &line) {
                        return !skipEmpty || !line.empty();
                    });
                    // Only the gap pattern {0} takes every taking line, so only then must each of
                    // them have been taken.
                    if (gaps.size() == 1) {
                        EXPECT_EQ(std::ptrdiff_t(takenAt[f].size()), taking)
                            << "file " << f << ", " << parts << " ranges";
                    }
                }
            }
        }
    }
}

namespace {

// Lines base, base + 1, ... of one partition, fed to a sampler as a reader would, jumps included.
PartialSample samplePartition(std::uint64_t seed, std::uint64_t count, std::uint64_t base, std::uint64_t lines)
{
    RandomSource random = RandomSource::seeded(seed);
    KeyedReservoir sampler = KeyedReservoir::smallestKeys(random, count);
    for (std::uint64_t i = 0; i < lines;) {
        // The sampler's wanted jump is clipped to the lines left, and zero means the current line
        // is offered to take.
        if (const std::uint64_t toPass = std::min(sampler.linesToPass(), lines - i)) {
            sampler.pass(toPass);
            i += toPass;
            continue;
        }
        // The text is the line's number in the whole run while the place stays local, so a pick
        // can be traced back to its global line.
        sampler.take(std::to_string(base + i), i);
        ++i;
    }
    PartialSample sample;
    sample.count = count;
    sample.covers = {"partition " + std::to_string(base)};
    // seen comes from the sampler, so passed lines count as well as taken ones.
    sample.seen = sampler.seen();
    for (KeyedReservoir::Line &line : sampler.takeLines())
        sample.lines.push_back(lineOf(line.key, std::move(line.text)));
    return sample;
}

// The rows a merge of partitions of these sizes gives, as line numbers in order.
std::vector<int> mergedPicks(std::uint64_t seed, std::uint64_t count, const std::vector<std::uint64_t> &sizes)
{
    PartialMerger merger;
    std::uint64_t base = 0;
    for (std::size_t p = 0; p < sizes.size(); ++p) {
        // seed * 16 + p gives each partition its own stream as long as there are fewer than 16
        // partitions; every add must fit and return no misfit.
        EXPECT_EQ(merger.add(samplePartition(seed * 16 + p, count, base, sizes[p]),
                             std::string("p").append(std::to_string(p))),
                  std::nullopt);
        // base makes line texts run on across partitions, so sizes {1, 3, 6} yield texts 0 to 9.
        base += sizes[p];
    }
    std::vector<int> picks;
    // Merging with the same count as each partition keeps that many lines, in merged order.
    for (const PartialSample::Line &line : merger.merged(count).lines)
        picks.push_back(std::stoi(line.text));
    return picks;
}

// The chi-square value a uniform count exceeds with chance about 1e-6 (Wilson-Hilferty).
double chiSquareLimit(double degrees)
{
    // 4.75 is the standard normal point with an upper tail of about 1e-6; for 1009 degrees, h is
    // about 0.00022 and the limit about 1237, against a mean of 1009.
    const double z = 4.75;
    const double h = 2 / (9 * degrees);
    return degrees * std::pow(1 - h + z * std::sqrt(h), 3);
}

// Pearson's statistic, with the same expected count in every cell.
double chiSquare(const std::vector<double> &counts, double expected)
{
    double sum = 0;
    for (const double count : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum;
}

} // namespace

// One line out of partitions of 1, 3, 6 and 1000 lines: every line equally likely, as in one run over all of them.
TEST(PartialMergeStatisticsTest, OnePickFromUnevenPartitionsIsUniformAsInOneRun)
{
    // The single partition of 1010 lines is the one-run baseline that the uneven split must match.
    for (const std::vector<std::uint64_t> &sizes : {std::vector<std::uint64_t>{1, 3, 6, 1000}, {1010}}) {
        const int trials = 101000;
        std::vector<double> counts(1010);
        for (int t = 0; t < trials; ++t) {
            // Each trial gets a new seed, and the pick is a global line number that indexes its
            // count.
            const std::vector<int> picks = mergedPicks(std::uint64_t(t) + 1, 1, sizes);
            ASSERT_EQ(picks.size(), 1u);
            ++counts[std::size_t(picks[0])];
        }
        // 101000 trials over 1010 lines expect 100 picks per line.
        EXPECT_LT(chiSquare(counts, trials / 1010.0), chiSquareLimit(1009)) << sizes.size() << " partitions";
    }
}

// Three lines out of partitions of 1, 3 and 6 lines: each of the 720 ordered triples equally likely, so every
// 3-set is and so is every order; with a partition of 1000 lines beside them every line is picked equally often.
TEST(PartialMergeStatisticsTest, ThreePicksFromUnevenPartitionsAreUniformSetsInUniformOrderAsInOneRun)
{
    // Ten lines, split or whole; an ordered triple a, b, c is counted in cell a*100 + b*10 + c.
    for (const std::vector<std::uint64_t> &sizes : {std::vector<std::uint64_t>{1, 3, 6}, {10}}) {
        const int trials = 72000;
        std::vector<double> counts(1000);
        for (int t = 0; t < trials; ++t) {
            const std::vector<int> picks = mergedPicks(std::uint64_t(t) + 7, 3, sizes);
            ASSERT_EQ(picks.size(), 3u);
            ++counts[std::size_t(picks[0] * 100 + picks[1] * 10 + picks[2])];
        }
        std::vector<double> triples;
        // Only cells with three different digits are real triples: 10 * 9 * 8 = 720 of the 1000.
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                for (int c = 0; c < 10; ++c)
                    if (a != b && b != c && a != c)
                        triples.push_back(counts[std::size_t(a * 100 + b * 10 + c)]);
        ASSERT_EQ(triples.size(), 720u);
        EXPECT_EQ(std::accumulate(triples.begin(), triples.end(), 0.0), trials); // no line twice in a pick
        // 72000 trials over 720 triples expect 100 each.
        EXPECT_LT(chiSquare(triples, trials / 720.0), chiSquareLimit(719)) << sizes.size() << " partitions";
    }
    // Here only which lines are picked is counted: 34000 trials of 3 picks over 1010 lines expect
    // about 101 per line.
    for (const std::vector<std::uint64_t> &sizes : {std::vector<std::uint64_t>{1, 3, 6, 1000}, {1010}}) {
        const int trials = 34000;
        std::vector<double> counts(1010);
        for (int t = 0; t < trials; ++t)
            for (const int pick : mergedPicks(std::uint64_t(t) + 99, 3, sizes))
                ++counts[std::size_t(pick)];
        EXPECT_LT(chiSquare(counts, trials * 3 / 1010.0), chiSquareLimit(1009)) << sizes.size() << " partitions";
    }
}

// Lines of any bytes come back from the stored text as they were, several partials concatenated in one text.
TEST(PartialTextTest, AnyBytesComeBackAndConcatenatedPartialsReadApart)
{
    // The first partial sets every header field, so a round trip through the text exercises each
    // of them.
    PartialSample first;
    first.count = 4;
    first.withSource = true;
    first.header = true;
    first.splitParts = 8;
    first.splitBytes = 1234;
    first.splitFiles = 2;
    first.covers = {"split 3"};
    first.seen = 4;
    first.hasHeader = true;
    // The header holds a literal backslash sequence, which must come back as written rather than
    // decoded.
    first.headerText = "name,value\\x41";
    first.headerPath = "dir with space/h.csv";
    first.ranges = {{1, "a b.txt", {10, 20}, 3}};
    // A line with tab, CR, LF, NUL, bytes that are not UTF-8, a backslash and DEL, all of which
    // the stored text must carry intact.
    const std::string nasty = std::string("tab\there CR\r LF\n NUL") + '\0' + " \xff\xfe bad, caf\xc3\xa9 \\ \x7f";
    // Paths with a space or an LF, and a text that looks like an escape, check the same for the
    // other fields.
    first.lines = {lineOf(1, nasty, "a b.txt", 0, 1, 10, 2), lineOf(2, "", "p\nq", 7), lineOf(3, "\\x20", "x", 1),
                   lineOf(9, " ", "x", 2)};
    PartialSample second;
    // The second partial is drawn by probability, with no count and no source.
    second.probability = "0.25";
    second.covers = {"run 00ff"};
    second.seen = 10;
    second.lines = {lineOf(0, "kept"), lineOf(0, "\r")};

    const std::string text = PartialText::write(first) + PartialText::write(second);
    // NUL and CR never reach the stored text as raw bytes.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<PartialSample> read = PartialText::read(text);
    ASSERT_EQ(read.size(), 2u);
    // Writing what was read gives the same text again, which compares every field at once.
    EXPECT_EQ(PartialText::write(read[0]), PartialText::write(first));
    EXPECT_EQ(PartialText::write(read[1]), PartialText::write(second));
    EXPECT_EQ(read[0].lines[0].text, nasty);
    EXPECT_EQ(read[0].lines[0].from, 10u);
    EXPECT_EQ(read[0].lines[1].path, "p\nq");
    EXPECT_EQ(read[0].headerText, first.headerText);
    EXPECT_EQ(read[1].lines[1].text, "\r");
}

TEST(PartialTextTest, DamagedOrForeignTextIsRefusedWithTheReason)
{
    PartialSample sample;
    sample.count = 2;
    sample.covers = {"split 0"};
    sample.seen = 2;
    sample.lines = {lineOf(5, "alpha"), lineOf(9, "beta")};
    const std::string good = PartialText::write(sample);
    // Changing one byte of a line's text leaves the layout whole, so only the checksum can catch
    // it.
    std::string changed = good;
    changed[changed.find("alpha")] = 'A';
    // The first " 1 " in the text becomes " 2 ", and the expected reason shows it to be the
    // version.
    std::string other = good;
    other.replace(other.find(" 1 "), 3, " 2 ");
    const struct
    {
        std::string text;
        std::string reason;
    } cases[] = {
        {good.substr(0, good.size() - 1), "cut short"},
        {good.substr(0, good.find("end")), "cut short"},
        {changed, "checksum"},
        {other, "version 2"},
        {"hello\n", "not a kestrand partial"},
        {"", "no partial"},
        {good + "line 0000 =x\n", "not a kestrand partial"},
    };
    for (const auto &c : cases) {
        try {
            // Each text must throw; a whole partial followed by a stray line is refused rather
            // than read as one partial.
            PartialText::read(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error &refusal) {
            // Unlike the prefix checks elsewhere, the reason may appear anywhere in the message.
            EXPECT_NE(std::string(refusal.what()).find(c.reason), std::string::npos) << refusal.what();
        }
    }
}

TEST(PartialMergerTest, PartialsThatDoNotFitAreRefusedNamingTheFile)
{
    // The base partial uses -n 2 and holds one line with key 1 out of one seen; each case below
    // differs from a.partial in one respect.
    const auto make = [](std::uint64_t count, std::string cover) {
        PartialSample sample;
        sample.count = count;
        sample.covers = {std::move(cover)};
        sample.seen = 1;
        sample.lines = {lineOf(1, "x")};
        return sample;
    };
    PartialSample withSource = make(2, "split 2");
    withSource.withSource = true;
    PartialSample otherSplit = make(2, "split 3");
    otherSplit.splitParts = 8;
    PartialSample tooMany = make(2, "split 4");
    tooMany.seen = 5; // holds 1 line though it saw 5 and keeps 2
    const struct
    {
        PartialSample sample;
        std::string reason;
    } cases[] = {
        {make(3, "split 1"), "b.partial: it was made with -n 3, a.partial with -n 2"},
        {make(2, "split 0"), "b.partial: it holds split 0, which a.partial holds too"},
        {withSource, "b.partial: it was made with -n 2 --with-source"},
        {otherSplit, "b.partial: its split (8 ranges"},
        {tooMany, "b.partial: it holds 1 lines"},
    };
    for (const auto &c : cases) {
        PartialMerger merger;
        // A fresh merger per case, so each refusal is judged against a.partial alone.
        ASSERT_EQ(merger.add(make(2, "split 0"), "a.partial"), std::nullopt);
        const std::optional<std::string> misfit = merger.add(c.sample, "b.partial");
        ASSERT_TRUE(misfit) << c.reason;
        EXPECT_EQ(misfit->rfind(c.reason, 0), 0u) << *misfit;
        // The refused partial leaves nothing behind: the merge still covers split 0 only.
        EXPECT_EQ(merger.merged(2).covers, std::vector<std::string>{"split 0"}) << "a misfit is left out";
    }
}

// A line read in a range inside its file gets its number once the ranges before it are merged in.
TEST(PartialMergerTest, PendingLineNumbersAreWorkedOutFromTheRangesBefore)
{
    PartialSample sample;
    sample.withSource = true;
    // Each range gives the file index, path, byte span and its line count; the ranges of file 0
    // are listed out of byte order.
    sample.ranges = {
        {0, "big", {0, 100}, 7}, {0, "big", {250, 400}, 4}, {0, "big", {100, 250}, 11}, {2, "other", {50, 90}, 3}};
    sample.lines = {lineOf(1, "a", "big", 0, 0, 250, 2), lineOf(2, "b", "big", 5),
                    lineOf(3, "c", "other", 0, 2, 50, 0)};
    // File 2 has no range before byte 50 in this partial, so its line cannot be numbered and its
    // path is expected back.
    EXPECT_EQ(PartialMerger::resolveNumbers(sample), std::vector<std::string>{"other"});
    // Line a starts at byte 250, after [0, 100) with 7 lines and [100, 250) with 11, so its number
    // is 7 + 11 + its place 2 + 1 = 21.
    EXPECT_EQ(sample.lines[0].number, 7u + 11u + 2u + 1u);
    // A line that already has a number keeps it.
    EXPECT_EQ(sample.lines[1].number, 5u);
    EXPECT_EQ(sample.lines[2].number, 0u);
}

// With a probability each line is kept on its own, in reading order, also across the jumps over passed lines.
TEST(PartialMergeStatisticsTest, ProbabilityKeepsEachLineOnItsOwnInOrder)
{
    const int trials = 20000;
    const int lines = 40;
    const double p = 0.3;
    std::vector<double> kept(lines);
    for (int t = 0; t < trials; ++t) {
        RandomSource random = RandomSource::seeded(std::uint64_t(t) + 5);
        // Each line is kept with chance p rather than toward a fixed count.
        KeyedReservoir sampler = KeyedReservoir::withProbability(random, p);
        for (int i = 0; i < lines;) {
            if (const std::uint64_t toPass = std::min<std::uint64_t>(sampler.linesToPass(), std::uint64_t(lines - i))) {
                sampler.pass(toPass);
                i += int(toPass);
                continue;
            }
            sampler.take(std::to_string(i), std::uint64_t(i));
            ++i;
        }
        int last = -1;
        for (const KeyedReservoir::Line &line : sampler.takeLines()) {
            // Kept lines come back in strictly rising place, that is, in reading order.
            ASSERT_GT(int(line.place), last);
            last = int(line.place);
            ++kept[line.place];
        }
    }
    // The binomial spread of one line's kept count; each line must stay within 5 sigma of the
    // expected 6000.
    const double sigma = std::sqrt(trials * p * (1 - p));
    for (int i = 0; i < lines; ++i)
        EXPECT_LT(std::abs(kept[std::size_t(i)] - trials * p), 5 * sigma) << "line " << i;
    // Dividing by 1 - p turns Pearson's sum into the sum of squared standardized binomial
    // deviations, chi-square with 40 degrees because the lines are kept independently.
    EXPECT_LT(chiSquare(kept, trials * p) * (1 / (1 - p)), chiSquareLimit(lines));
}
