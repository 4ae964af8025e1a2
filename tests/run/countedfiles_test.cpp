#include "draw/randomsource.h"
#include "draw/shuffleorder.h"
#include "fakes/tempfolder.h"
#include "input/inputfile.h"
#include "samplers/countedfiles.h"
#include "samplers/pickedrows.h"
#include "samplers/rowsink.h"
#include "samplers/runoutcome.h"
#include "support/expectuniform.h"
#include "text/linecounter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps each row's text, a located one read from its file, with the source the run gives it.
class SourcedRows : public RowSink
{
public:
    void clear() override { rows.clear(); }
    void appendRow(std::string text) override { rows.push_back(m_source + "\t" + text); }
    void appendRows(std::vector<std::string> texts) override
    {
        for (std::string &text : texts)
            appendRow(std::move(text));
    }
    void appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length) override
    {
        std::string text(std::size_t(length), '\0');
        EXPECT_EQ(file->readAt(text.data(), text.size(), offset), text.size());
        appendRow(std::move(text));
    }
    void setSource(const std::string &path, std::uint64_t line) override
    {
        m_source = path + ":" + std::to_string(line);
    }

    std::vector<std::string> rows;

private:
    std::string m_source;
};

// The listed files counted and taken together, their rows kept with their sources.
struct CountedPaths
{
    explicit CountedPaths(const std::vector<std::string> &paths) : rows(sink, true, outcome), files(rows, counter)
    {
        for (const std::string &path : paths) {
            auto file = std::make_shared<InputFile>(path);
            files.add(counter.count(*file), file);
        }
    }

    SourcedRows sink;
    RunOutcome outcome;
    PickedRows rows;
    LineCounter counter;
    CountedFiles files;
};

struct Shuffled
{
    std::vector<std::string> rows;
    bool finished = false;
};

// Every line of paths, whole-shuffled with the given seed, limit of lines held in order and bucket size.
Shuffled shuffleEveryLine(const std::vector<std::string> &paths, std::uint64_t seed, std::uint64_t exactLimit,
                          std::size_t bucketBytes)
{
    CountedPaths counted(paths);
    RandomSource random = RandomSource::seeded(seed);
    ShuffleOrder order(random, counted.files.lines(), exactLimit);
    Shuffled shuffled;
    shuffled.finished = counted.files.writeEveryLine(order, [] { return true; }, bucketBytes);
    shuffled.rows = std::move(counted.sink.rows);
    return shuffled;
}

} // namespace

// Whatever the buckets, held order or drawn, every line is written once with its own source: lines ending in CR
// LF, a last line without a line feed, empty lines, an empty file (one empty line), a line too long to be held
// and one longer than a read.
TEST(CountedFiles, EveryLineOnceWithItsSourceInEveryBucketing)
{
    TempFolder folder;
    const std::string longLine(5000, 'x');
    const std::string longerThanARead = std::string(1536 * 1024, 'y') + "z";
    const std::vector<std::string> paths = {
        folder.write("a.txt", "one\r\ntwo\r\n\r\nthree"),
        folder.write("b.txt", "four\n" + longLine + "\nfive\n"),
        folder.write("empty.txt", ""),
        folder.write("c.txt", "six\n" + longerThanARead + "\n\nseven\n"),
    };
    std::vector<std::string> expected = {
        paths[0] + ":1\tone", paths[0] + ":2\ttwo",  paths[0] + ":3\t", paths[0] + ":4\tthree",
        paths[1] + ":1\tfour", paths[1] + ":2\t" + longLine, paths[1] + ":3\tfive", paths[2] + ":1\t",
        paths[3] + ":1\tsix", paths[3] + ":2\t" + longerThanARead, paths[3] + ":3\t", paths[3] + ":4\tseven",
    };
    std::sort(expected.begin(), expected.end());
    const struct
    {
        std::uint64_t exactLimit;
        std::size_t bucketBytes;
        const char *name;
    } cases[] = {
        {ShuffleOrder::ExactLimit, CountedFiles::BucketBytes, "held, one bucket"},
        {ShuffleOrder::ExactLimit, 1, "held, a bucket a line"},
        {ShuffleOrder::ExactLimit, 40, "held, a few buckets"},
        {0, CountedFiles::BucketBytes, "drawn, one bucket"},
        {0, 1, "drawn, a bucket a line"},
        {0, 40, "drawn, a few buckets"},
    };
    for (const auto &c : cases) {
        Shuffled shuffled = shuffleEveryLine(paths, 7, c.exactLimit, c.bucketBytes);
        EXPECT_TRUE(shuffled.finished) << c.name;
        std::sort(shuffled.rows.begin(), shuffled.rows.end());
        EXPECT_EQ(shuffled.rows, expected) << c.name;
    }
}

// Held, the order written is the order itself, however it was bucketed.
TEST(CountedFiles, HeldOrderIsWrittenAsDrawn)
{
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string path = folder.write("lines.txt", text);
    RandomSource random = RandomSource::seeded(11);
    const ShuffleOrder order(random, 300);
    std::vector<std::string> expected;
    for (std::uint64_t i = 0; i < 300; ++i)
        expected.push_back(path + ":" + std::to_string(order.at(i) + 1) + "\tline " + std::to_string(order.at(i)));
    for (const std::size_t bucketBytes : {std::size_t(1), std::size_t(100), CountedFiles::BucketBytes})
        EXPECT_EQ(shuffleEveryLine({path}, 11, ShuffleOrder::ExactLimit, bucketBytes).rows, expected) << bucketBytes;
}

// Drawn buckets, each shuffled on its own, still give each of the 24 orders of four lines the same chance, whether
// the lines fall into one bucket, a few or one each.
TEST(CountedFiles, DrawnBucketsGiveEveryOrderAlike)
{
    TempFolder folder;
    const std::vector<std::string> paths = {folder.write("ab.txt", "a\nb\n"), folder.write("cd.txt", "c\nd\n")};
    for (const std::size_t bucketBytes : {std::size_t(1), std::size_t(30), CountedFiles::BucketBytes}) {
        std::map<std::string, int> orders;
        const int runs = 2400;
        for (int seed = 1; seed <= runs; ++seed) {
            std::string order;
            for (const std::string &row : shuffleEveryLine(paths, std::uint64_t(seed), 0, bucketBytes).rows)
                order += row.back();
            ++orders[order];
        }
        expectUniform(orders, 24, runs, "buckets of " + std::to_string(bucketBytes) + " bytes");
    }
}

// Many places, in any order and with repeats, are written in their order through buckets: each row the line at its
// place, with its source, however the buckets fall, long lines too.
TEST(CountedFiles, ManyPlacesAreWrittenInTheirOrder)
{
    TempFolder folder;
    std::vector<std::string> paths;
    std::vector<std::string> lines; // every line with its source, by place
    for (const std::string name : {"f0", "f1", "f2"}) {
        std::string text;
        const std::string path = folder.file(name + ".txt");
        for (int i = 0; i < 500; ++i) {
            std::string line(5000, name.back());
            if (i != 250)
                line = name + " line " + std::to_string(i);
            text += line + (i % 3 == 0 ? "\r\n" : "\n");
            lines.push_back(path + ":" + std::to_string(i + 1) + "\t" + line);
        }
        paths.push_back(folder.write(name + ".txt", text));
    }
    RandomSource random = RandomSource::seeded(5);
    std::vector<std::uint64_t> places;
    for (int i = 0; i < 3000; ++i)
        places.push_back(std::uint64_t(random.randomNumberLong(0, 1499)));
    std::vector<std::string> expected;
    for (const std::uint64_t place : places)
        expected.push_back(lines[std::size_t(place)]);
    for (const std::size_t bucketBytes : {std::size_t(64), std::size_t(4096), CountedFiles::BucketBytes}) {
        CountedPaths counted(paths);
        EXPECT_TRUE(counted.files.writePlaces(places, [] { return true; }, bucketBytes)) << bucketBytes;
        EXPECT_EQ(counted.sink.rows, expected) << bucketBytes;
    }
}
