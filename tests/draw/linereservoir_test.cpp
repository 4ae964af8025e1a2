#include "draw/linereservoir.h"
#include "draw/randomsource.h"
#include "fakes/tempfolder.h"
#include "fakes/temporaryfoldersetting.h"
#include "input/inputfile.h"
#include "input/spilledtext.h"
#include "support/expectuniform.h"
#include "support/numberedbytes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<LineReservoir::Line> sampleLines(const std::string &path, std::uint64_t count, bool skipEmpty,
                                             std::uint64_t seed = 1)
{
    RandomSource random = RandomSource::seeded(seed);
    LineReservoir reservoir(random, count, skipEmpty);
    InputFile file(path);
    reservoir.feed(file);
    return reservoir.takeInRandomOrder();
}

} // namespace

// Skipping empty lines draws as if they were not there: the lines picked from a text with empty lines (LF, CR LF,
// runs of them, at the start, at read-buffer edges, a lone CR at the end) are those picked, by the same draws, from
// the text without them.
TEST(LineReservoir, SkipsEmptyLinesAsIfTheyWereNotThere)
{
    TempFolder folder;
    struct Case
    {
        const char *name;
        int emptyEvery; // an empty line after every so many lines
        bool crLf;
    };
    const Case cases[] = {{"FewEmpty", 50, false}, {"ManyEmpty", 2, false}, {"CrLfEmpty", 3, true},
                          {"MostlyEmpty", 1, true}};
    for (const Case &c : cases) {
        std::string withEmpty = c.crLf ? "\r\n\n" : "\n";
        std::string without;
        std::map<std::string, std::uint64_t> numbers; // each line's number in the text with empty lines
        std::uint64_t number = c.crLf ? 3 : 2;
        for (int i = 0; withEmpty.size() < 700 * 1024; ++i) {
            const std::string line = "line " + std::to_string(i) + std::string(std::size_t(i % 97), 'x');
            const std::string end = c.crLf && i % 2 ? "\r\n" : "\n";
            withEmpty += line + end;
            without += line + end;
            numbers[line] = number++;
            for (int e = 0; e < (i % c.emptyEvery == 0 ? 1 + i % 3 : 0); ++e, ++number)
                withEmpty += c.crLf && e % 2 == 0 ? "\r\n" : "\n";
        }
        withEmpty += "last\n\r";
        without += "last\n";
        numbers["last"] = number;
        const std::string withPath = folder.write(std::string(c.name) + ".txt", withEmpty);
        const std::string withoutPath = folder.write(std::string(c.name) + ".plain.txt", without);
        for (const std::uint64_t count : {1, 3, 2000}) {
            for (const std::uint64_t seed : {1, 2, 3}) {
                std::vector<std::string> skipping, plain;
                for (LineReservoir::Line &line : sampleLines(withPath, count, true, seed)) {
                    skipping.push_back(line.text.takeText());
                    EXPECT_EQ(line.number, numbers[skipping.back()]) << skipping.back();
                }
                for (LineReservoir::Line &line : sampleLines(withoutPath, count, false, seed))
                    plain.push_back(line.text.takeText());
                EXPECT_EQ(skipping, plain) << c.name << " -n " << count << " seed " << seed;
            }
        }
    }
}

// With room for every line, the reservoir gives each line once, with its number, by the line modes' line rule.
TEST(LineReservoir, TakesEveryLineByTheLineRuleWhenThereIsRoom)
{
    TempFolder folder;
    struct Case
    {
        const char *name;
        std::string bytes;
        bool skipEmpty;
        std::set<std::pair<std::uint64_t, std::string>> lines;
    };
    const Case cases[] = {
        {"crlf at end", "a\r\nb\r\n", false, {{1, "a"}, {2, "b"}}},
        {"cr at file end", "a\nb\r", false, {{1, "a"}, {2, "b"}}},
        {"lone cr inside", "a\rb\nc", false, {{1, "a\rb"}, {2, "c"}}},
        {"empty file", "", false, {{1, ""}}},
        {"empty file skipped", "", true, {}},
        {"empty lines kept", "\n\r\nx\n", false, {{1, ""}, {2, ""}, {3, "x"}}},
        {"empty lines skipped, numbers kept", "\n\r\nx\n\ny", true, {{3, "x"}, {5, "y"}}},
    };
    for (const Case &c : cases) {
        std::set<std::pair<std::uint64_t, std::string>> got;
        for (LineReservoir::Line &line : sampleLines(folder.write("f.txt", c.bytes), 100, c.skipEmpty))
            got.insert({line.number, line.text.takeText()});
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

// Over files longer than a read buffer the skipping draws land on whole lines: each picked text is the line its
// number names, on both scanning paths (every line counted, and empty lines skipped).
TEST(LineReservoir, PicksWholeLinesWithTheirNumbersAcrossReadBuffers)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 1; i <= 200000; ++i)
        bytes += (i % 7 == 0 ? std::string() : "line " + std::to_string(i)) + (i % 3 == 0 ? "\r\n" : "\n");
    const std::string path = folder.write("long.txt", bytes);
    for (const bool skipEmpty : {false, true}) {
        std::map<std::string, int> quarters;
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            auto picked = sampleLines(path, 3, skipEmpty, seed);
            ASSERT_EQ(picked.size(), 3u);
            for (LineReservoir::Line &line : picked) {
                const bool empty = line.number % 7 == 0;
                ASSERT_FALSE(skipEmpty && empty);
                EXPECT_EQ(line.text.takeText(), empty ? std::string() : "line " + std::to_string(line.number));
            }
            ++quarters[std::to_string((picked[0].number - 1) / 50000)];
        }
        expectUniform(quarters, 4, 400, skipEmpty ? "skipping empty lines" : "every line");
    }
}

// K picks without replacement: every set of K lines equally likely, and each of them first equally often.
TEST(LineReservoir, EverySetOfKLinesIsEquallyLikelyInRandomOrder)
{
    TempFolder folder;
    const std::string path = folder.write("five.txt", "1\n2\n\n3\n4\n5\n");
    std::map<std::string, int> sets;
    std::map<std::string, int> first;
    const int runs = 3000;
    for (std::uint64_t seed = 1; seed <= runs; ++seed) {
        auto picked = sampleLines(path, 2, true, seed);
        ASSERT_EQ(picked.size(), 2u);
        std::vector<std::string> texts = {picked[0].text.takeText(), picked[1].text.takeText()};
        ++first[texts[0]];
        std::sort(texts.begin(), texts.end());
        ASSERT_NE(texts[0], texts[1]);
        ++sets[texts[0] + "," + texts[1]];
    }
    expectUniform(sets, 10, runs, "pairs of five lines");
    expectUniform(first, 5, runs, "first of the pair");
}

// A line far longer than a picked line's memory, read from a pipe, is picked whole and byte for byte: the
// reservoir holds its first bytes only up to the limit and the rest in the temporary file.
TEST(LineReservoir, PicksALineLongerThanItsMemoryFromAPipeByteForByte)
{
    TempFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    const std::string longLine = numberedBytes(3 * 1024 * 1024 + 17);
    const std::string fifo = temporary.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        std::thread writer([&] { temporary.write("pipe", "short\n" + longLine + "\r\nafter\n" + longLine); });
        RandomSource random = RandomSource::seeded(seed);
        LineReservoir reservoir(random, 4, false, 64 * 1024);
        InputFile file(fifo, InputFile::Accept::Streams);
        ASSERT_TRUE(file.sequential());
        EXPECT_EQ(reservoir.feed(file), 4u);
        writer.join();
        std::map<std::uint64_t, LineReservoir::Line> byNumber;
        for (LineReservoir::Line &line : reservoir.takeInRandomOrder())
            byNumber.emplace(line.number, std::move(line));
        ASSERT_EQ(byNumber.size(), 4u);
        for (const std::uint64_t number : {2u, 4u}) {
            SpilledText &text = byNumber.at(number).text;
            EXPECT_TRUE(text.spilled()) << number;
            EXPECT_EQ(text.memoryUsed(), 0u) << number;
            EXPECT_TRUE(text.takeText() == longLine) << number;
        }
        EXPECT_EQ(byNumber.at(1).text.takeText(), "short");
        EXPECT_EQ(byNumber.at(3).text.takeText(), "after");
    }
    ::unlink(fifo.c_str());
    EXPECT_TRUE(TempFolder::isEmpty(temporary.path()));
}

// Many long picks share a memory budget: once the held ones fill it, the later picks keep only a small part in
// memory and spill the rest, each still whole.
TEST(LineReservoir, KeepsItsPicksWithinAMemoryBudget)
{
    TempFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    const std::size_t lineSize = 2 * 1024 * 1024;
    const std::size_t lines = LineReservoir::MemoryBudget / lineSize + 2;
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i)
        bytes += std::string(lineSize, char('a' + i)) + "\n";
    const std::string path = temporary.write("lines.txt", bytes);
    RandomSource random = RandomSource::seeded(3);
    LineReservoir reservoir(random, lines, false);
    InputFile file(path);
    reservoir.feed(file);
    std::size_t spilled = 0;
    for (LineReservoir::Line &line : reservoir.takeInRandomOrder()) {
        spilled += line.text.spilled();
        EXPECT_TRUE(line.text.takeText() == std::string(lineSize, char('a' + line.number - 1))) << line.number;
    }
    EXPECT_EQ(spilled, 2u);
}

// An endless device runs until the progress callback asks to stop: the one endless line, which is the first
// pick, goes to the temporary file as it comes, and stopping picks nothing and leaves nothing behind.
TEST(LineReservoir, StopsAnEndlessStreamWhenProgressAsks)
{
    TempFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    for (const bool skipEmpty : {false, true}) {
        RandomSource random = RandomSource::seeded(7);
        LineReservoir reservoir(random, 1, skipEmpty, 64 * 1024);
        InputFile file("/dev/zero", InputFile::Accept::Streams);
        std::uint64_t read = 0;
        reservoir.feed(file, [&](std::size_t bytes) {
            read += bytes;
            return read < 32 * 1024 * 1024;
        });
        EXPECT_TRUE(reservoir.stopped());
        EXPECT_EQ(read, 32u * 1024 * 1024);
        EXPECT_TRUE(reservoir.takeInRandomOrder().empty());
    }
    EXPECT_TRUE(TempFolder::isEmpty(temporary.path()));
}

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

// Lines of a counted file passed between files fed take part as if they were fed: the same lines are picked, in
// the same order, by the same draws, those of the counted file named by its number and line instead of held.
TEST(LineReservoir, CountedLinesArePickedAsTheSameLinesFed)
{
    TempFolder temp;
    const auto lines = [](int count, const std::string &name) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += name + std::to_string(i) + "\n";
        return text;
    };
    const std::string first = temp.write("first.txt", lines(40, "a"));
    const std::string middle = temp.write("middle.txt", lines(300, "b"));
    const std::string last = temp.write("last.txt", lines(25, "c"));
    for (const std::uint64_t capacity : {1u, 30u, 40u, 200u, 365u, 1000u}) {
        for (const std::uint64_t seed : {1u, 9u}) {
            const std::string name = std::to_string(capacity) + " picks, seed " + std::to_string(seed);
            RandomSource fedSource = RandomSource::seeded(seed);
            RandomSource countedSource = RandomSource::seeded(seed);
            LineReservoir fed(fedSource, capacity, false);
            LineReservoir counted(countedSource, capacity, false);
            for (const std::string &path : {first, middle, last}) {
                InputFile file(path);
                fed.feed(file);
            }
            InputFile firstFile(first);
            counted.feed(firstFile);
            counted.passCounted(300, 7);
            InputFile lastFile(last);
            counted.feed(lastFile);
            std::vector<LineReservoir::Line> expected = fed.takeInRandomOrder();
            std::vector<LineReservoir::Line> got = counted.takeInRandomOrder();
            ASSERT_EQ(got.size(), expected.size()) << name;
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].number, expected[i].number) << name;
                EXPECT_EQ(got[i].order, expected[i].order) << name;
                if (expected[i].path == middle) {
                    EXPECT_EQ(got[i].source, 7u) << name;
                    EXPECT_EQ(got[i].text.size(), 0u) << name;
                } else {
                    EXPECT_EQ(got[i].source, LineReservoir::NotCounted) << name;
                    EXPECT_EQ(got[i].text.takeText(), expected[i].text.takeText()) << name;
                }
            }
            EXPECT_EQ(countedSource.randomNumberLong(0, 1 << 30), fedSource.randomNumberLong(0, 1 << 30)) << name;
        }
    }
}
