#include "draw/groupeddraws.h"
#include "draw/keyhash.h"
#include "draw/randomsource.h"
#include "draw/replacementslots.h"
#include "draw/smallestkeyhashes.h"
#include "draw/smallestkeys.h"
#include "draw/weightedsample.h"
#include "support/expectdistribution.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<HeldLine> &lines)
{
    std::string text;
    for (const HeldLine &line : lines)
        text += (text.empty() ? "" : " ") + line.text;
    return text;
}

std::string sortedJoined(std::vector<HeldLine> lines)
{
    std::sort(lines.begin(), lines.end(), [](const HeldLine &a, const HeldLine &b) { return a.text < b.text; });
    return joined(lines);
}

// Every K-subset of names, as sortedJoined writes it, with probability 1 / C(n, K).
std::map<std::string, double> uniformSets(const std::vector<std::string> &names, std::size_t k)
{
    std::map<std::string, double> sets;
    std::vector<bool> chosen(names.size(), false);
    std::fill(chosen.begin(), chosen.begin() + std::ptrdiff_t(k), true);
    std::vector<std::string> all;
    do {
        std::string set;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (chosen[i])
                set += (set.empty() ? "" : " ") + names[i];
        all.push_back(set);
    } while (std::prev_permutation(chosen.begin(), chosen.end()));
    for (const std::string &set : all)
        sets[set] = 1.0 / double(all.size());
    return sets;
}

std::vector<GroupedDraws::Group> groupsOf(GroupedDraws &draws)
{
    std::vector<GroupedDraws::Group> groups;
    draws.take([&](GroupedDraws::Group &group) { groups.push_back(std::move(group)); });
    return groups;
}

} // namespace

// Each group's K lines are a uniform K-set of that group alone, in uniformly random order, and the groups come in
// the order of their first lines.
TEST(GroupedDraws, EachGroupGivesAUniformKSetInRandomOrder)
{
    // Group a has five lines, b three, c one: K = 2 takes all of c.
    const std::vector<std::pair<std::string, std::string>> lines = {{"b", "b1"}, {"a", "a1"}, {"a", "a2"},
                                                                    {"b", "b2"}, {"a", "a3"}, {"c", "c1"},
                                                                    {"a", "a4"}, {"b", "b3"}, {"a", "a5"}};
    // In memory, and with every line spilled to a temporary file of its own as it comes.
    for (const std::size_t limit : {GroupedDraws::DefaultMemoryLimit, std::size_t(0)}) {
        const std::string name = limit == 0 ? "spilled" : "in memory";
        // A spilled run opens its temporary files: fewer runs, still enough to see a bias.
        const int Runs = limit == 0 ? 4000 : 20000;
        std::map<std::string, std::map<std::string, int>> sets;
        std::map<std::string, int> firsts;
        for (int seed = 1; seed <= Runs; ++seed) {
            RandomSource random = RandomSource::seeded(std::uint64_t(seed));
            GroupedDraws draws(random, 2, false, limit);
            for (std::size_t i = 0; i < lines.size(); ++i)
                draws.offer(lines[i].first, lines[i].second, 0, i + 1);
            ASSERT_EQ(draws.spilled(), limit == 0);
            const std::vector<GroupedDraws::Group> groups = groupsOf(draws);
            ASSERT_EQ(groups.size(), 3u);
            ASSERT_EQ(groups[0].value + groups[1].value + groups[2].value, "bac") << name;
            for (const GroupedDraws::Group &group : groups)
                ++sets[group.value][sortedJoined(group.lines)];
            ++firsts[groups[1].lines.front().text]; // group a's first row
        }
        expectDistribution(sets["a"], uniformSets({"a1", "a2", "a3", "a4", "a5"}, 2), Runs, name + " group a");
        expectDistribution(sets["b"], uniformSets({"b1", "b2", "b3"}, 2), Runs, name + " group b");
        EXPECT_EQ(sets["c"], (std::map<std::string, int>{{"c1", Runs}})) << name;
        expectDistribution(firsts, {{"a1", 0.2}, {"a2", 0.2}, {"a3", 0.2}, {"a4", 0.2}, {"a5", 0.2}}, Runs,
                           name + " first row of a");
    }
}

// Many groups spilled: every group comes back once, in the order of its first line, with its K lines.
TEST(GroupedDraws, SpilledGroupsComeBackInOrderOfTheirFirstLines)
{
    RandomSource random = RandomSource::seeded(3);
    GroupedDraws draws(random, 3, false, 64 * 1024);
    constexpr int Groups = 20000;
    for (int round = 0; round < 4; ++round)
        for (int g = 0; g < Groups; ++g)
            draws.offer("group" + std::to_string((g * 7919) % Groups), "line" + std::to_string(round), 0,
                        std::uint64_t(round * Groups + g + 1));
    ASSERT_TRUE(draws.spilled());
    int expected = 0;
    draws.take([&](GroupedDraws::Group &group) {
        ASSERT_EQ(group.value, "group" + std::to_string((expected * 7919) % Groups));
        ASSERT_EQ(group.lines.size(), 3u) << group.value;
        ++expected;
    });
    EXPECT_EQ(expected, Groups);
}

// The lines a draw holds spill, the draw itself does not: spilled or not, the same seed gives the same lines of
// every group, in the same order, with and without replacement, across many groups and many spilled runs.
TEST(GroupedDraws, SpillingChangesNoDrawnLine)
{
    // Few groups with many lines and many groups with one or two.
    const auto groupOf = [](int line) { return line % 3 == 0 ? line % 7 : (line * 7919) % 12000; };
    constexpr int Lines = 30000;
    std::set<int> groupNames;
    for (int line = 0; line < Lines; ++line)
        groupNames.insert(groupOf(line));
    const auto drawn = [&](bool replace, std::size_t limit) {
        RandomSource random = RandomSource::seeded(11);
        GroupedDraws draws(random, 4, replace, limit);
        for (int line = 0; line < Lines; ++line)
            draws.offer("g" + std::to_string(groupOf(line)), "line" + std::to_string(line), std::size_t(line % 2),
                        std::uint64_t(line + 1));
        EXPECT_EQ(draws.spilled(), limit < GroupedDraws::DefaultMemoryLimit);
        std::vector<std::string> groups;
        draws.take([&](GroupedDraws::Group &group) {
            std::string text = group.value + ":";
            for (const HeldLine &line : group.lines)
                text += " " + line.text + "@" + std::to_string(line.source) + "." + std::to_string(line.line);
            groups.push_back(text);
        });
        return groups;
    };
    for (const bool replace : {false, true}) {
        const std::vector<std::string> inMemory = drawn(replace, GroupedDraws::DefaultMemoryLimit);
        ASSERT_EQ(inMemory.size(), groupNames.size());
        // A few runs, and so many runs that they are merged before the end.
        for (const std::size_t limit : {std::size_t(256 * 1024), std::size_t(4096)})
            EXPECT_EQ(drawn(replace, limit), inMemory) << (replace ? "with" : "without") << " replacement, " << limit;
    }
}

// Keys given with the lines: each group keeps its count lines of the smallest keys, by key, whether or not the
// lines spilled. Many small groups make their key blocks grow, leave holes and move many times over; one huge group
// needs a block larger than the pool's chunks.
TEST(GroupedDraws, GivenKeysKeepEachGroupsSmallestAcrossMovesOfTheirBlocks)
{
    struct Case
    {
        int groups;
        std::uint64_t count;
        int lines;
    };
    const auto keyOf = [](int line) {
        std::uint64_t x = std::uint64_t(line) * 0x9e3779b97f4a7c15ULL;
        return (x ^ (x >> 29)) * 0xbf58476d1ce4e5b9ULL;
    };
    const auto named = [](char prefix, int number) {
        std::string name(1, prefix);
        name += std::to_string(number);
        return name;
    };
    for (const Case &c : {Case{30000, 5, 200000}, Case{2, 300000, 600000}}) {
        // Line g is group g's first line, so the groups come in their numbers' order.
        const auto groupOf = [&](int line) {
            return line < c.groups ? line : int(std::int64_t(line) * 7919 % c.groups);
        };
        std::vector<std::vector<std::pair<std::uint64_t, int>>> expected(std::size_t(c.groups));
        for (int line = 0; line < c.lines; ++line)
            expected[std::size_t(groupOf(line))].emplace_back(keyOf(line), line);
        for (auto &group : expected) {
            std::sort(group.begin(), group.end());
            group.resize(std::min<std::size_t>(group.size(), c.count));
        }
        for (const std::size_t limit : {GroupedDraws::DefaultMemoryLimit, std::size_t(64 * 1024)}) {
            GroupedDraws draws(c.count, limit);
            for (int line = 0; line < c.lines; ++line)
                draws.offerKeyed(named('g', groupOf(line)), keyOf(line), named('l', line), 0, std::uint64_t(line));
            std::size_t next = 0;
            bool same = true;
            draws.take([&](GroupedDraws::Group &group) {
                const auto &want = expected[next++];
                same = same && group.value == named('g', groupOf(int(next - 1))) &&
                       group.lines.size() == want.size() && group.keys.size() == want.size();
                for (std::size_t i = 0; same && i < want.size(); ++i)
                    same = group.keys[i] == want[i].first && group.lines[i].text == named('l', want[i].second);
            });
            EXPECT_TRUE(same) << c.groups << " groups of " << c.count << ", limit " << limit;
            EXPECT_EQ(next, expected.size());
        }
    }
}

// With replacement every group gets K draws, each uniform over the group and independent of the others.
TEST(GroupedDraws, WithReplacementEachDrawIsUniformAndIndependent)
{
    constexpr int Runs = 20000;
    std::map<std::string, int> pairs;
    for (int seed = 1; seed <= Runs; ++seed) {
        RandomSource random = RandomSource::seeded(std::uint64_t(seed));
        GroupedDraws draws(random, 2, true);
        for (const char *text : {"x1", "x2", "x3"})
            draws.offer("x", text, 0, 1);
        draws.offer("y", "y1", 0, 1);
        const std::vector<GroupedDraws::Group> groups = groupsOf(draws);
        ASSERT_EQ(groups.size(), 2u);
        ASSERT_EQ(groups[0].lines.size(), 2u);
        EXPECT_EQ(joined(groups[1].lines), "y1 y1");
        ++pairs[joined(groups[0].lines)];
    }
    std::map<std::string, double> expected;
    for (const char *first : {"x1", "x2", "x3"})
        for (const char *second : {"x1", "x2", "x3"})
            expected[std::string(first) + " " + second] = 1.0 / 9;
    expectDistribution(pairs, expected, Runs, "ordered pairs");
}

// Weighted without replacement is successive sampling: the first line with chance w / W, the next with chance
// w / (W - w_first) among the lines left; weight 0 is never drawn.
TEST(WeightedDraws, TheKSmallestExponentialKeysAreSuccessiveWeightedDraws)
{
    const std::vector<std::pair<std::string, double>> table = {{"a", 1}, {"b", 2},   {"z", 0},  {"c", 3},
                                                               {"d", 4}, {"e", 0.5}, {"f", 2.5}};
    constexpr int Runs = 40000;
    std::map<std::string, int> drawn;
    for (int seed = 1; seed <= Runs; ++seed) {
        RandomSource random = RandomSource::seeded(std::uint64_t(seed));
        WeightedSample keys(random, 2);
        for (const auto &[name, weight] : table)
            if (weight > 0)
                keys.offer(weight, name, 0, 1);
        std::vector<HeldLine> lines;
        for (auto &entry : keys.take())
            lines.push_back(std::move(entry.line));
        ++drawn[joined(lines)];
    }
    std::map<std::string, double> exact;
    const double total = 13;
    for (const auto &[first, w1] : table)
        for (const auto &[second, w2] : table)
            if (first != second)
                exact[first + " " + second] = w1 / total * w2 / (total - w1);
    expectDistribution(drawn, exact, Runs, "ordered weighted pairs");
}

// Tiny weights keep their proportions: in log form the keys do not all round to the same value.
TEST(WeightedDraws, TinyWeightsKeepTheirProportions)
{
    constexpr int Runs = 20000;
    std::map<std::string, int> first;
    for (int seed = 1; seed <= Runs; ++seed) {
        RandomSource random = RandomSource::seeded(std::uint64_t(seed));
        WeightedSample keys(random, 1);
        keys.offer(1e-300, "small", 0, 1);
        keys.offer(3e-300, "large", 0, 2);
        ++first[keys.take().front().line.text];
    }
    expectDistribution(first, {{"small", 0.25}, {"large", 0.75}}, Runs, "tiny weights");
}

// Weighted with replacement: each draw takes a line with chance w / W, independently of the other draws, and a
// line of weight 0 is never offered.
TEST(WeightedDraws, ReplacementSlotsDrawIndependentlyByWeight)
{
    const std::vector<std::pair<std::string, double>> table = {{"a", 1}, {"b", 2}, {"c", 5}};
    constexpr int Runs = 30000;
    std::map<std::string, int> pairs;
    for (int seed = 1; seed <= Runs; ++seed) {
        RandomSource random = RandomSource::seeded(std::uint64_t(seed));
        ReplacementSlots slots(random, 2);
        for (const auto &[name, weight] : table)
            slots.offer(weight, name, 0, 1);
        ++pairs[joined(slots.take())];
    }
    std::map<std::string, double> exact;
    for (const auto &[first, w1] : table)
        for (const auto &[second, w2] : table)
            exact[first + " " + second] = w1 / 8 * w2 / 8;
    expectDistribution(pairs, exact, Runs, "independent weighted pairs");
}

// The key hash is frozen: these values must never change, or every saved decision made with a seed changes.
TEST(KeyHash, IsXxh64OfTheKeyBytesWithTheSeed)
{
    const struct
    {
        std::string key;
        std::uint64_t seed;
        std::uint64_t hash;
    } cases[] = {
        {"", 0, 0xef46db3751d8e999u},
        {"a", 0, 0xd24ec4f1a98c6e5bu},
        {"customer-42", 0, 0xca6e96e956958c0fu},
        {"customer-42", 7, 0xb2f26ef1f833c347u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyHash::of(c.key, c.seed), c.hash) << c.key << " " << c.seed;
}

// A key is kept when its hash falls below P * 2^64: about P of many keys, the same ones for the same seed.
TEST(KeyHash, KeepsAboutPOfTheKeys)
{
    for (const double p : {0.01, 0.3, 0.9}) {
        constexpr int Keys = 100000;
        const std::uint64_t bound = KeyHash::bound(p);
        int kept = 0;
        for (int i = 0; i < Keys; ++i)
            kept += KeyHash::kept(KeyHash::of("key" + std::to_string(i), 11), bound, p) ? 1 : 0;
        const double sigma = std::sqrt(Keys * p * (1 - p));
        EXPECT_LT(std::abs(kept - Keys * p), 5 * sigma) << p;
    }
    EXPECT_TRUE(KeyHash::kept(UINT64_MAX, KeyHash::bound(1), 1));
}

// Bottom-K keys: every line of exactly K distinct keys, each K-set of keys equally likely over seeds.
TEST(SmallestKeyHashes, KeepsEveryLineOfAUniformKSetOfKeys)
{
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"k1", "k1 first"}, {"k2", "k2 only"},   {"k1", "k1 second"}, {"k3", "k3 only"},
        {"k4", "k4 first"}, {"k4", "k4 second"}, {"k1", "k1 third"}};
    constexpr int Runs = 20000;
    std::map<std::string, int> sets;
    for (int seed = 1; seed <= Runs; ++seed) {
        SmallestKeyHashes smallest(2);
        for (std::size_t i = 0; i < lines.size(); ++i)
            smallest.offer(KeyHash::of(lines[i].first, std::uint64_t(seed)), lines[i].first, lines[i].second, 0, i + 1);
        const std::vector<HeldLine> kept = smallest.take();
        std::set<std::string> keys;
        for (const HeldLine &line : kept)
            keys.insert(line.text.substr(0, 2));
        ASSERT_EQ(keys.size(), 2u);
        // All or nothing: each kept key brings every one of its lines, in input order.
        std::string expected;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (keys.count(lines[i].first))
                expected += (expected.empty() ? "" : " ") + lines[i].second;
        ASSERT_EQ(joined(kept), expected);
        ++sets[*keys.begin() + " " + *keys.rbegin()];
    }
    expectDistribution(sets, uniformSets({"k1", "k2", "k3", "k4"}, 2), Runs, "key sets");
}
