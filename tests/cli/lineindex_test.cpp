#include "fakes/tempfolder.h"
#include "input/fileidentity.h"
#include "input/inputfile.h"
#include "saved/linecountcache.h"
#include "text/linecounter.h"
#include "support/pickprocess.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = PickProcess::Outcome;

// The saved indexes start at 64 MiB: a file a little larger gets one.
constexpr std::size_t IndexedFileSize = 64 * 1024 * 1024 + 4096;

// Lines of varied lengths, each saying its number and its length, up to size bytes in all.
std::string tellingLines(const std::string &tag, std::size_t size, int spread)
{
    std::string text;
    text.reserve(size);
    for (int n = 0; text.size() < size; ++n)
        text += tag + ":" + std::to_string(n) + ":" + std::string(std::size_t(n % spread), 'x') + "\n";
    text.resize(size);
    text.back() = '\n';
    return text;
}

// Whether line is a whole line of tellingLines(tag, ...), the last one perhaps cut short.
bool isTellingLine(const std::string &line, const std::string &tag, int spread)
{
    if (line.rfind(tag + ":", 0) != 0)
        return false;
    const std::size_t colon = line.find(':', tag.size() + 1);
    if (colon == std::string::npos)
        return false;
    const int n = std::stoi(line.substr(tag.size() + 1, colon - tag.size() - 1));
    const std::string padding = line.substr(colon + 1);
    return padding == std::string(std::size_t(n % spread), 'x');
}

} // namespace

class LineIndexTest : public testing::Test
{
protected:
    // kestrand-pick in the test's folder, its line indexes kept in the cache folder named.
    Outcome pick(const std::string &cache, const std::vector<std::string> &arguments)
    {
        return PickProcess::run(arguments,
                                {.folder = folder.path(), .environment = {"XDG_CACHE_HOME=" + folder.file(cache)}});
    }

    TempFolder folder;
};

// The index only replaces counting: every draw is the one a run without it makes.
TEST_F(LineIndexTest, ASeededRunGivesTheSameRowsWithTheIndexWarmColdOrUnused)
{
    folder.write("large.txt", tellingLines("large", IndexedFileSize, 37));
    folder.write("small.txt", "one\ntwo\r\n\nfour");
    folder.write("other.txt", "alpha\nbeta\n");
    int cacheNumber = 0;
    for (const std::string mode : {"line-each", "line-all"}) {
        for (const std::string count : {"1", "3"}) {
            for (const std::string seed : {"1", "2", "2026"}) {
                std::vector<std::string> arguments = {"-m",  mode,        "-s",        seed,       "-n",
                                                      count, "small.txt", "large.txt", "other.txt"};
                if (seed == "2")
                    arguments.push_back("--with-source");
                const std::string cache = "cache" + std::to_string(++cacheNumber);
                std::vector<std::string> unused = arguments;
                unused.push_back("--no-index");
                const Outcome without = pick(cache, unused);
                ASSERT_EQ(without.exitCode, 0) << without.err;
                const Outcome cold = pick(cache, arguments);
                const Outcome warm = pick(cache, arguments);
                EXPECT_EQ(cold.out, without.out) << mode << " " << seed;
                EXPECT_EQ(warm.out, without.out) << mode << " " << seed;
                EXPECT_EQ(warm.exitCode, 0) << warm.err;
            }
        }
    }
    EXPECT_FALSE(TempFolder::read(folder.file("cache7/kestrand/line-counts")).empty())
        << "line-all keeps the counts of small files";
    EXPECT_EQ(std::filesystem::exists(folder.file("cache1/kestrand")), true);
    int indexes = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.file("cache1/kestrand")))
        indexes += entry.path().filename().string().rfind("index-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(indexes, 1) << "large.txt has an index of its own";
}

// A gzip file gets its access points on its second run; from then on the lines are found through them, and
// every run draws what a run reading the whole text draws.
TEST_F(LineIndexTest, ASeededRunFromAGzipFileGivesTheSameRowsBeforeAndAfterItsAccessPoints)
{
    // Text that compresses poorly, so that 8 MiB of it stay above the 4 MiB the points start at.
    std::string text;
    std::uint64_t state = 7;
    while (text.size() < 8 * 1024 * 1024) {
        for (int i = 0; i < 60; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            text += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/"[state >> 58];
        }
        text += '\n';
    }
    folder.write("text.txt", text);
    ASSERT_EQ(PickProcess::runShell("gzip -k text.txt", {.folder = folder.path()}).exitCode, 0);
    int cacheNumber = 0;
    for (const std::string mode : {"line-each", "line-all"}) {
        for (const std::string count : {"1", "4"}) {
            const std::vector<std::string> arguments = {"-m",         mode, "-s", "5", "-n", count, "--with-source",
                                                        "text.txt.gz"};
            const std::string cache = "gz" + std::to_string(++cacheNumber);
            std::vector<std::string> unused = arguments;
            unused.push_back("--no-index");
            const Outcome without = pick(cache, unused);
            ASSERT_EQ(without.exitCode, 0) << without.err;
            for (int run = 1; run <= 3; ++run)
                EXPECT_EQ(pick(cache, arguments).out, without.out) << mode << " -n " << count << ", run " << run;
            if (mode == "line-all" && count == "4")
                continue; // several picks out of all files are one reservoir over every line: no points used
            int points = 0;
            for (const auto &entry : std::filesystem::directory_iterator(folder.file(cache + "/kestrand")))
                points += TempFolder::read(entry.path().string()).rfind("kestrand gzip index", 0) == 0 ? 1 : 0;
            EXPECT_EQ(points, 1) << mode << " -n " << count;
        }
    }
}

TEST_F(LineIndexTest, AFileEditedInPlaceKeepingItsSizeAndTimeGivesALineOfItsCurrentText)
{
    const std::string path = folder.write("large.txt", tellingLines("old", IndexedFileSize, 41));
    ASSERT_EQ(pick("cache", {"-s", "1", "large.txt"}).exitCode, 0);
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const std::string edited = tellingLines("new", IndexedFileSize, 13);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, edited.data(), edited.size(), 0), ssize_t(edited.size()));
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    for (const std::string seed : {"1", "2", "3", "4", "5", "6"}) {
        const Outcome outcome = pick("cache", {"-s", seed, "large.txt"});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        ASSERT_FALSE(outcome.out.empty());
        const std::string line = outcome.out.substr(0, outcome.out.size() - 1);
        EXPECT_TRUE(isTellingLine(line, "new", 13)) << "seed " << seed << ": " << line;
    }
}

// A saved count the file's bytes prove wrong, though the file did not change while it was open (its stamp was
// made to match by hand, as a clock set back could), is dropped: the file is counted again, the draws are the
// ones a run without saved counts makes, and the corrected count is what later runs find.
TEST_F(LineIndexTest, ASavedCountTheBytesContradictIsDroppedAndTheFileCountedAgain)
{
    constexpr std::size_t Size = 2 * 1024 * 1024; // kept in the shared counts, not in an index file of its own
    const std::string path = folder.write("text.txt", tellingLines("old", Size, 13));
    folder.write("other.txt", "alpha\nbeta\n");
    ASSERT_EQ(pick("cache", {"-s", "1", "text.txt"}).exitCode, 0);
    const std::optional<FileIdentity> counted = FileIdentity::ofPath(path);
    ASSERT_TRUE(counted);
    // Lines longer than a block of the count: the old count promises line feeds where the new text has none, so
    // that every located read finds out.
    std::string longLines;
    for (int n = 0; longLines.size() < Size; ++n)
        longLines += "new:" + std::to_string(n) + ":" + std::string(300 * 1024, 'y') + "\n";
    longLines.resize(Size);
    folder.write("text.txt", longLines);
    const std::optional<FileIdentity> now = FileIdentity::ofPath(path);
    ASSERT_TRUE(now);
    const std::string counts = folder.file("cache/kestrand/line-counts");
    std::optional<LineIndex> stale = LineCountCache(counts).find(*counted);
    ASSERT_TRUE(stale);
    stale->identity = *now;
    // One line of each file, a few, and one out of all files' lines.
    for (const std::vector<std::string> mode :
         {std::vector<std::string>{"-n", "1"}, {"-n", "5"}, {"-m", "line-all", "other.txt"}}) {
        for (const std::string seed : {"1", "2", "3"}) {
            std::vector<std::string> arguments = {"-s", seed, "--with-source", "text.txt"};
            arguments.insert(arguments.end(), mode.begin(), mode.end());
            std::vector<std::string> unused = arguments;
            unused.push_back("--no-index");
            const Outcome without = pick("cache", unused);
            LineCountCache cache(counts);
            cache.remember(*stale);
            cache.save();
            const Outcome outcome = pick("cache", arguments);
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
            EXPECT_EQ(outcome.err, "");
            EXPECT_EQ(outcome.out, without.out) << mode[1] << " -s " << seed;
        }
    }
    InputFile file(path);
    const LineIndex fresh = LineCounter().count(file);
    const std::optional<LineIndex> saved = LineCountCache(counts).find(*now);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lineFeeds, fresh.lineFeeds);
}
