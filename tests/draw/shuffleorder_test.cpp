#include "draw/linereservoir.h"
#include "draw/randomsource.h"
#include "draw/repeatdraws.h"
#include "draw/shuffleorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A whole shuffle writes the order a reservoir with room for every line gives them, by the same draws: with more
// room than lines, and with room for exactly the lines (which draws once more as the picks fill up).
TEST(ShuffleOrder, IsTheOrderTheReservoirGivesEveryLine)
{
    const struct
    {
        std::uint64_t capacity;
        std::uint64_t lines;
    } cases[] = {{1, 1}, {5, 5}, {100, 7}, {1000, 1000}, {UINT64_MAX, 5000}};
    for (const auto &c : cases) {
        for (const std::uint64_t seed : {1u, 12u}) {
            const std::string name =
                std::to_string(c.lines) + " lines, room for " + std::to_string(c.capacity) + ", seed " + std::to_string(seed);
            RandomSource held = RandomSource::seeded(seed);
            RandomSource shuffled = RandomSource::seeded(seed);
            const std::vector<std::uint64_t> expected = LineReservoir(held, c.capacity, false).pickPlaces(c.lines);
            LineReservoir(shuffled, c.capacity, false).takeAllPlaces(c.lines);
            const ShuffleOrder order(shuffled, c.lines);
            std::vector<std::uint64_t> got;
            for (std::uint64_t i = 0; i < order.count(); ++i)
                got.push_back(order.at(i));
            EXPECT_EQ(got, expected) << name;
            EXPECT_EQ(shuffled.randomNumberLong(0, 1 << 30), held.randomNumberLong(0, 1 << 30)) << name;
        }
    }
}

// Turned about, the order gives each line's position: position p holds line l exactly when line l's position is p.
TEST(ShuffleOrder, PositionsAreTheOrderTurnedAbout)
{
    for (const std::uint64_t lines : {1u, 2u, 3u, 1000u}) {
        RandomSource random = RandomSource::seeded(lines);
        ShuffleOrder order(random, lines);
        std::vector<std::uint64_t> lineAt;
        for (std::uint64_t i = 0; i < lines; ++i)
            lineAt.push_back(order.at(i));
        const std::vector<std::uint32_t> positions = order.takePositions();
        ASSERT_EQ(positions.size(), lines);
        for (std::uint64_t p = 0; p < lines; ++p)
            EXPECT_EQ(positions[std::size_t(lineAt[std::size_t(p)])], p) << lines;
    }
}

// Draws with replacement out of counted lines are the draws the one-line reservoirs make as the lines stream by,
// each line taken by some passed by: the same places in the same order, and the source left where it would be.
TEST(RepeatDraws, PlacesAreDrawnAsTheLinesStreamingBy)
{
    const struct
    {
        std::uint64_t count;
        std::uint64_t lines;
    } cases[] = {{1, 1}, {3, 1}, {1, 1000}, {50, 7}, {200, 5000}};
    for (const auto &c : cases) {
        const std::string name = std::to_string(c.count) + " draws of " + std::to_string(c.lines);
        RandomSource streamed = RandomSource::seeded(c.lines);
        RandomSource counted = RandomSource::seeded(c.lines);
        RepeatDraws reader(streamed, c.count);
        // Lines are passed as a reader passes them, and taken when a reservoir waits for them.
        for (std::uint64_t line = 0; line < c.lines; ++line) {
            if (reader.linesToPass() > 0) {
                reader.pass(1);
                continue;
            }
            reader.take("line " + std::to_string(line), line);
        }
        std::vector<std::uint64_t> expected;
        for (const KeyedReservoir::Line &line : reader.takeLines())
            expected.push_back(line.place);
        EXPECT_EQ(RepeatDraws(counted, c.count).drawPlaces(c.lines), expected) << name;
        EXPECT_EQ(counted.randomNumberLong(0, 1 << 30), streamed.randomNumberLong(0, 1 << 30)) << name;
    }
}
