#include "partial/partialfielddraw.h"
#include "support/expectdistribution.h"

#include <gtest/gtest.h>

namespace {

PartialOptions optionsOf(FieldPick::Kind kind, std::uint64_t field, std::uint64_t count, std::uint64_t seed)
{
    PartialOptions options;
    options.field.kind = kind;
    options.field.number = field;
    options.count = count;
    options.lineKeySeed = seed;
    return options;
}

// The kept lines of records read whole, as "TEXT" joined by '|'.
std::string drawn(const PartialOptions &options, const std::vector<std::string> &records)
{
    PartialFieldDraw draw(options);
    draw.beginSource(0, 0, nullptr);
    for (std::size_t i = 0; i < records.size(); ++i)
        draw.take(std::string_view(records[i]), std::uint64_t(i + 1));
    std::string picks;
    for (const PartialFieldDraw::Kept &kept : draw.takeKept())
        picks += (picks.empty() ? "" : "|") + kept.text;
    return picks;
}

} // namespace

// The keys come from a hash of the seed and each line's place, not from a random stream: over seeds, the draw is
// still a successive weighted sample (ordered pairs with chance w1/W * w2/(W - w1)), weight 0 never drawn.
TEST(PartialFieldDrawTest, WeightedKeysFromLinePlacesDrawSuccessively)
{
    const std::vector<std::string> records = {"a\t1", "b\t2", "z\t0", "c\t3", "d\t4"};
    const std::map<std::string, double> weights = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    std::map<std::string, double> probabilities;
    for (const auto &[first, w1] : weights)
        for (const auto &[second, w2] : weights)
            if (first != second)
                probabilities[first + "\t" + std::to_string(int(w1)) + "|" + second + "\t" +
                              std::to_string(int(w2))] = w1 / 10 * w2 / (10 - w1);
    const int runs = 24000;
    std::map<std::string, int> counts;
    for (int seed = 0; seed < runs; ++seed)
        ++counts[drawn(optionsOf(FieldPick::Kind::Weight, 2, 2, std::uint64_t(seed)), records)];
    expectDistribution(counts, probabilities, runs, "weighted pairs");
}

// K lines of each group: every ordered K-set of a group equally likely, a group of fewer lines whole.
TEST(PartialFieldDrawTest, GroupedKeysFromLinePlacesAreUniformPerGroup)
{
    const std::vector<std::string> records = {"g 1", "h 1", "g 2", "g 3", "g 4"};
    std::map<std::string, double> probabilities;
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 4; ++b)
            if (a != b)
                probabilities["g " + std::to_string(a) + "|g " + std::to_string(b) + "|h 1"] = 1.0 / 12;
    const int runs = 24000;
    std::map<std::string, int> counts;
    for (int seed = 0; seed < runs; ++seed) {
        PartialOptions options = optionsOf(FieldPick::Kind::GroupBy, 1, 2, std::uint64_t(seed) * 7919);
        options.field.delimiter = ' ';
        ++counts[drawn(options, records)];
    }
    expectDistribution(counts, probabilities, runs, "grouped pairs");
}
