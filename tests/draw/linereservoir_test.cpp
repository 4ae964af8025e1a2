#include "draw/linereservoir.h"
#include "draw/randomsource.h"
#include "input/inputfile.h"
#include "fakes/tempfolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A repeat pick through a saved index draws the places of its lines without reading the file; it must give the
// lines a read of the file would, draw for draw, and leave the source where the read leaves it.
TEST(LineReservoir, PlacesArePickedByTheDrawsThatPickLines)
{
    TempFolder temp;
    struct Case
    {
        std::uint64_t capacity;
        std::uint64_t lines;
    };
    const Case cases[] = {{1, 1}, {1, 5000}, {3, 2}, {3, 3}, {10, 5000}, {200, 600}};
    for (const Case &c : cases) {
        std::string text;
        for (std::uint64_t i = 0; i < c.lines; ++i)
            text += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
        const std::string path = temp.write("lines.txt", text);
        for (const std::uint64_t seed : {1u, 7u}) {
            const std::string name =
                std::to_string(c.capacity) + " of " + std::to_string(c.lines) + ", seed " + std::to_string(seed);
            RandomSource read = RandomSource::seeded(seed);
            RandomSource counted = RandomSource::seeded(seed);
            LineReservoir reader(read, c.capacity, false);
            LineReservoir placer(counted, c.capacity, false);
            // Both start over after each pick: a second round picks alike too.
            for (int round = 0; round < 2; ++round) {
                InputFile file(path);
                ASSERT_EQ(reader.feed(file), c.lines) << name;
                std::vector<std::uint64_t> fromLines;
                for (LineReservoir::Line &line : reader.takeInRandomOrder()) {
                    EXPECT_EQ(line.text.takeText(), "line " + std::to_string(line.number - 1)) << name;
                    fromLines.push_back(line.number - 1);
                }
                EXPECT_EQ(fromLines.size(), std::min(c.capacity, c.lines)) << name;
                EXPECT_EQ(placer.pickPlaces(c.lines), fromLines) << name << ", round " << round;
            }
            EXPECT_EQ(counted.randomNumberLong(0, 1 << 30), read.randomNumberLong(0, 1 << 30)) << name;
        }
    }
}
