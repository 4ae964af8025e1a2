#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "input/inputfile.h"
#include "text/linecounter.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

TEST(LineCounter, AFileThatShrankAfterCountingFailsClearly)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    const std::string path = folder.write("shrinking.txt", bytes);
    InputFile file(path);
    LineCounter counter;
    const LineIndex index = counter.count(file);
    ASSERT_EQ(index.entryCount(), 100000u);
    EXPECT_EQ(counter.fetchLine(file, index, 99999), "line 99999");

    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    EXPECT_EQ(counter.fetchLine(file, index, 3), "line 3") << "the prefix still holds";
    try {
        counter.fetchLine(file, index, 50000);
        FAIL() << "no failure";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.number(), Failure::PathFileAccessError);
        EXPECT_NE(failure.description().find("changed"), std::string::npos);
        EXPECT_NE(failure.description().find(path), std::string::npos);
    }
}

// A count that misses line feeds (a damaged or forged saved count) must not hand out several lines as one.
TEST(LineCounter, ALineLocatedByACountThatMissesLineFeedsFails)
{
    TempFolder folder;
    const std::string path = folder.write("three.txt", "a\nb\nc");
    InputFile file(path);
    LineCounter counter;
    LineIndex index = counter.count(file);
    ASSERT_EQ(index.entryCount(), 3u);
    index.lineFeeds = 1;
    try {
        const std::string line = counter.fetchLine(file, index, 1);
        FAIL() << "handed out: " << line;
    } catch (const Failure &failure) {
        EXPECT_NE(failure.description().find("changed"), std::string::npos) << failure.description();
    }
}

// A line is found a piece of its block at a time, on from the piece read last when that lies before it: every
// line comes back whole, whether it lies in one piece, across two pieces or two blocks, or is longer than a
// piece, in whatever order the lines are asked for.
TEST(LineCounter, FindsEveryLineWhateverPieceOrBlockItLiesIn)
{
    TempFolder folder;
    std::vector<std::string> lines;
    std::string bytes;
    std::uint64_t state = 7;
    while (bytes.size() < 3 * LineCounter::BufferSize) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Mostly short lines, now and then one longer than a piece, and some CRLF endings.
        const std::size_t length = (state >> 60) == 0 ? LineCounter::PieceSize + 77 : std::size_t(state >> 52) % 300;
        std::string line(length, char('a' + lines.size() % 26));
        lines.push_back(line);
        bytes += line + ((state >> 40) % 5 == 0 ? "\r\n" : "\n");
    }
    const std::string path = folder.write("pieces.txt", bytes);
    InputFile file(path);
    LineCounter counter;
    const LineIndex index = counter.count(file);
    ASSERT_EQ(index.entryCount(), lines.size());
    std::vector<std::uint64_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Forwards, backwards, then a jumping order that returns to blocks seen before.
    std::vector<std::uint64_t> asked = order;
    asked.insert(asked.end(), order.rbegin(), order.rend());
    for (std::size_t i = 0; i < order.size(); ++i)
        asked.push_back((i * 7919) % order.size());
    for (const std::uint64_t line : asked)
        ASSERT_EQ(counter.fetchLine(file, index, line), lines[line]) << "line " << line;
}
