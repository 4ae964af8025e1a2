#include "draw/keyedreservoir.h"
#include "draw/randomsource.h"
#include "partial/partialmerger.h"
#include "support/partiallines.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

// Lines base, base + 1, ... of one partition, fed to a sampler as a reader would, jumps included.
PartialSample samplePartition(std::uint64_t seed, std::uint64_t count, std::uint64_t base, std::uint64_t lines)
{
    RandomSource random = RandomSource::seeded(seed);
    KeyedReservoir sampler = KeyedReservoir::smallestKeys(random, count);
    for (std::uint64_t i = 0; i < lines;) {
        if (const std::uint64_t toPass = std::min(sampler.linesToPass(), lines - i)) {
            sampler.pass(toPass);
            i += toPass;
            continue;
        }
        sampler.take(std::to_string(base + i), i);
        ++i;
    }
    PartialSample sample;
    sample.count = count;
    sample.covers = {"partition " + std::to_string(base)};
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
        EXPECT_EQ(merger.add(samplePartition(seed * 16 + p, count, base, sizes[p]),
                             std::string("p").append(std::to_string(p))),
                  std::nullopt);
        base += sizes[p];
    }
    std::vector<int> picks;
    for (const PartialSample::Line &line : merger.merged(count).lines)
        picks.push_back(std::stoi(line.text));
    return picks;
}

// The chi-square value a uniform count exceeds with chance about 1e-6 (Wilson-Hilferty).
double chiSquareLimit(double degrees)
{
    const double z = 4.75;
    const double h = 2 / (9 * degrees);
    return degrees * std::pow(1 - h + z * std::sqrt(h), 3);
}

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
    for (const std::vector<std::uint64_t> &sizes : {std::vector<std::uint64_t>{1, 3, 6, 1000}, {1010}}) {
        const int trials = 101000;
        std::vector<double> counts(1010);
        for (int t = 0; t < trials; ++t) {
            const std::vector<int> picks = mergedPicks(std::uint64_t(t) + 1, 1, sizes);
            ASSERT_EQ(picks.size(), 1u);
            ++counts[std::size_t(picks[0])];
        }
        EXPECT_LT(chiSquare(counts, trials / 1010.0), chiSquareLimit(1009)) << sizes.size() << " partitions";
    }
}

// Three lines out of partitions of 1, 3 and 6 lines: each of the 720 ordered triples equally likely, so every
// 3-set is and so is every order; with a partition of 1000 lines beside them every line is picked equally often.
TEST(PartialMergeStatisticsTest, ThreePicksFromUnevenPartitionsAreUniformSetsInUniformOrderAsInOneRun)
{
    for (const std::vector<std::uint64_t> &sizes : {std::vector<std::uint64_t>{1, 3, 6}, {10}}) {
        const int trials = 72000;
        std::vector<double> counts(1000);
        for (int t = 0; t < trials; ++t) {
            const std::vector<int> picks = mergedPicks(std::uint64_t(t) + 7, 3, sizes);
            ASSERT_EQ(picks.size(), 3u);
            ++counts[std::size_t(picks[0] * 100 + picks[1] * 10 + picks[2])];
        }
        std::vector<double> triples;
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                for (int c = 0; c < 10; ++c)
                    if (a != b && b != c && a != c)
                        triples.push_back(counts[std::size_t(a * 100 + b * 10 + c)]);
        ASSERT_EQ(triples.size(), 720u);
        EXPECT_EQ(std::accumulate(triples.begin(), triples.end(), 0.0), trials); // no line twice in a pick
        EXPECT_LT(chiSquare(triples, trials / 720.0), chiSquareLimit(719)) << sizes.size() << " partitions";
    }
    for (const std::vector<std::uint64_t> &sizes : {std::vector<std::uint64_t>{1, 3, 6, 1000}, {1010}}) {
        const int trials = 34000;
        std::vector<double> counts(1010);
        for (int t = 0; t < trials; ++t)
            for (const int pick : mergedPicks(std::uint64_t(t) + 99, 3, sizes))
                ++counts[std::size_t(pick)];
        EXPECT_LT(chiSquare(counts, trials * 3 / 1010.0), chiSquareLimit(1009)) << sizes.size() << " partitions";
    }
}

TEST(PartialMergerTest, PartialsThatDoNotFitAreRefusedNamingTheFile)
{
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
        ASSERT_EQ(merger.add(make(2, "split 0"), "a.partial"), std::nullopt);
        const std::optional<std::string> misfit = merger.add(c.sample, "b.partial");
        ASSERT_TRUE(misfit) << c.reason;
        EXPECT_EQ(misfit->rfind(c.reason, 0), 0u) << *misfit;
        EXPECT_EQ(merger.merged(2).covers, std::vector<std::string>{"split 0"}) << "a misfit is left out";
    }
}

// A line read in a range inside its file gets its number once the ranges before it are merged in.
TEST(PartialMergerTest, PendingLineNumbersAreWorkedOutFromTheRangesBefore)
{
    PartialSample sample;
    sample.withSource = true;
    sample.ranges = {
        {0, "big", {0, 100}, 7}, {0, "big", {250, 400}, 4}, {0, "big", {100, 250}, 11}, {2, "other", {50, 90}, 3}};
    sample.lines = {lineOf(1, "a", "big", 0, 0, 250, 2), lineOf(2, "b", "big", 5),
                    lineOf(3, "c", "other", 0, 2, 50, 0)};
    EXPECT_EQ(PartialMerger::resolveNumbers(sample), std::vector<std::string>{"other"});
    EXPECT_EQ(sample.lines[0].number, 7u + 11u + 2u + 1u);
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
            ASSERT_GT(int(line.place), last);
            last = int(line.place);
            ++kept[line.place];
        }
    }
    const double sigma = std::sqrt(trials * p * (1 - p));
    for (int i = 0; i < lines; ++i)
        EXPECT_LT(std::abs(kept[std::size_t(i)] - trials * p), 5 * sigma) << "line " << i;
    EXPECT_LT(chiSquare(kept, trials * p) * (1 / (1 - p)), chiSquareLimit(lines));
}
