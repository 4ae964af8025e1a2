#include "core/failure.h"
#include "input/fileidentity.h"
#include "input/inputfile.h"
#include "text/linecounter.h"
#include "saved/lineindexcache.h"
#include "saved/lineindexfile.h"
#include "fakes/tempfolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files from this size get index files of their own in these tests (64 MiB in use).
constexpr std::uint64_t IndexedSize = 1024 * 1024;

// Lines of many lengths, some ending in CR LF, one longer than a counting block, no line feed at the end.
std::string textOf(std::size_t size, int seed)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "line " + std::to_string(seed) + "." + std::to_string(i) + " " +
                std::string(std::size_t(i * 37 % 301), 'x');
        if (i == 900)
            text += std::string(600 * 1024, 'L');
        text += i % 5 == 0 ? "\r\n" : "\n";
    }
    text.resize(size);
    if (text.back() == '\n')
        text.back() = 'z';
    return text;
}

// The lines as the line reader gives them.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (end == std::string::npos) {
            if (start < text.size() || lines.empty())
                lines.push_back(line);
            return lines;
        }
        lines.push_back(line);
        start = end + 1;
    }
}

struct Counted
{
    std::optional<LineIndex> index;
    std::uint64_t bytesCounted = 0; // what the counter read: 0 when the saved index served
};

Counted countThroughCache(const std::string &folder, const std::string &path)
{
    LineIndexCache cache(folder, IndexedSize);
    LineCounter counter;
    InputFile file(path);
    Counted counted;
    counted.index = cache.count(counter, file, [&](std::size_t bytes) {
        counted.bytesCounted += bytes;
        return true;
    });
    return counted;
}

// Every line that lies where something may go wrong, located through index, reads as the text has it.
void expectLinesOf(const std::string &path, const LineIndex &index, const std::string &text)
{
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(index.entryCount(), lines.size());
    InputFile file(path);
    LineCounter counter;
    std::vector<std::size_t> chosen = {0, 1, 899, 900, 901, lines.size() / 2, lines.size() - 2, lines.size() - 1};
    for (std::size_t i = 0; i < lines.size(); i += 97)
        chosen.push_back(i);
    for (const std::size_t line : chosen) {
        if (line >= lines.size())
            continue;
        ASSERT_EQ(counter.fetchLine(file, index, line), lines[line]) << "line " << line;
    }
}

void expectSameCount(const LineIndex &index, const std::string &path)
{
    InputFile file(path);
    const LineIndex fresh = LineCounter().count(file);
    EXPECT_EQ(index.size, fresh.size);
    EXPECT_EQ(index.lineFeeds, fresh.lineFeeds);
    EXPECT_EQ(index.endsWithLineFeed, fresh.endsWithLineFeed);
    ASSERT_EQ(index.checkpoints.size(), fresh.checkpoints.size());
    for (std::size_t i = 0; i < fresh.checkpoints.size(); ++i) {
        EXPECT_EQ(index.checkpoints[i].offset, fresh.checkpoints[i].offset);
        EXPECT_EQ(index.checkpoints[i].lineFeedsBefore, fresh.checkpoints[i].lineFeedsBefore);
    }
}

// Overwrites bytes in place and sets the modification time back, as a careless tool or a clock might.
void editInPlaceKeepingTheTime(const std::string &path, std::uint64_t offset, const std::string &bytes)
{
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int descriptor = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), off_t(offset)), ssize_t(bytes.size()));
    ::close(descriptor);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void append(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

} // namespace

// A repeat run over an unchanged file counts nothing and locates the same lines as a fresh count, for a file
// with an index file of its own and for one kept in the shared counts.
TEST(LineIndexCache, RepeatRunUsesTheSavedIndex)
{
    for (const std::size_t size : {std::size_t(IndexedSize * 5 / 2), std::size_t(700 * 1024), std::size_t(1000)}) {
        TempFolder temp;
        const std::string text = textOf(size, 1);
        const std::string path = temp.write("corpus.txt", text);
        const std::string cache = temp.file("cache");
        const Counted first = countThroughCache(cache, path);
        EXPECT_EQ(first.bytesCounted, text.size());
        const Counted second = countThroughCache(cache, path);
        ASSERT_TRUE(second.index);
        EXPECT_EQ(second.bytesCounted, 0u) << size << " bytes: counted again";
        expectSameCount(*second.index, path);
        expectLinesOf(path, *second.index, text);
    }
}

namespace {

struct ChangeCase
{
    const char *name;
    std::function<std::string(const std::string &path, const std::string &text)> change; // gives the new text
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineIndexCacheChanges : public testing::TestWithParam<ChangeCase>
{
};

std::string editedAt(const std::string &path, const std::string &text, std::uint64_t offset)
{
    // The same number of bytes, the line feeds elsewhere: a stale index would cut the lines wrongly.
    const std::string bytes = "\nEDITED\nline\n";
    editInPlaceKeepingTheTime(path, offset, bytes);
    return text.substr(0, offset) + bytes + text.substr(offset + bytes.size());
}

} // namespace

// A changed file is never read through its old index, nor through one extended over what it gained: it is
// counted in whole, what the run locates is a line of the current text, and the new count is what is saved.
TEST_P(LineIndexCacheChanges, NeverYieldAStaleLine)
{
    const ChangeCase &c = GetParam();
    for (const std::size_t size : {std::size_t(IndexedSize * 5 / 2), std::size_t(700 * 1024)}) {
        TempFolder temp;
        const std::string text = textOf(size, 2);
        const std::string path = temp.write("corpus.txt", text);
        const std::string cache = temp.file("cache");
        ASSERT_TRUE(countThroughCache(cache, path).index);
        const std::string now = c.change(path, text);
        const Counted again = countThroughCache(cache, path);
        ASSERT_TRUE(again.index);
        expectSameCount(*again.index, path);
        expectLinesOf(path, *again.index, now);
        EXPECT_EQ(again.bytesCounted, now.size());
        EXPECT_EQ(countThroughCache(cache, path).bytesCounted, 0u) << "the new count was saved";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineIndexCacheChanges,
    testing::Values(
        ChangeCase{
            "EditedInTheMiddleTimeRestored",
            [](const std::string &path, const std::string &text) { return editedAt(path, text, text.size() / 2); }},
        ChangeCase{"EditedNearTheStartTimeRestored",
                   [](const std::string &path, const std::string &text) { return editedAt(path, text, 100); }},
        ChangeCase{"Appended",
                   [](const std::string &path, const std::string &text) {
                       const std::string more = "\nmore\r\nand more" + std::string(300 * 1024, 'm') + "\nend";
                       append(path, more);
                       return text + more;
                   }},
        ChangeCase{"RewrittenInPlaceWithItsMiddleChangedAndALineMore",
                   [](const std::string &path, const std::string &text) {
                       // As a copy over it writes it: the same inode, the first and last bytes as they were.
                       std::string now = text;
                       const std::size_t middle = text.size() / 2;
                       for (std::size_t at = middle; at < middle + 20000; at += 7)
                           now[at] = now[at] == '\n' ? 'n' : '\n';
                       now += "\none more line";
                       std::ofstream(path, std::ios::binary | std::ios::trunc) << now;
                       return now;
                   }},
        ChangeCase{"LastBytesEditedThenAppended",
                   [](const std::string &path, const std::string &text) {
                       const std::string edited = editedAt(path, text, text.size() - 20);
                       append(path, "\nmore");
                       return edited + "\nmore";
                   }},
        ChangeCase{"CutShort",
                   [](const std::string &path, const std::string &text) {
                       EXPECT_EQ(::truncate(path.c_str(), off_t(text.size() - 5000)), 0);
                       return text.substr(0, text.size() - 5000);
                   }},
        ChangeCase{"ReplacedByAFileOfTheSameSize",
                   [](const std::string &path, const std::string &text) {
                       const std::string other = textOf(text.size(), 3);
                       std::ofstream(path + ".new", std::ios::binary) << other;
                       EXPECT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
                       return other;
                   }}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

// The fingerprints catch an edit the stamp would not show (here the saved stamp is made to match by hand, as
// a file system with coarse times could): at the start, at the end.
TEST(LineIndexCache, FingerprintsCatchAnEditTheStampMisses)
{
    for (const bool atTheEnd : {false, true}) {
        TempFolder temp;
        const std::string text = textOf(IndexedSize * 2, 4);
        const std::string path = temp.write("corpus.txt", text);
        const std::string cache = temp.file("cache");
        ASSERT_TRUE(countThroughCache(cache, path).index);
        editedAt(path, text, atTheEnd ? text.size() - 1000 : 1000);
        LineIndexCache indexes(cache, IndexedSize);
        const std::string indexFile = indexes.indexFile(path);
        std::optional<LineIndexFile::Saved> saved = LineIndexFile::parse(TempFolder::read(indexFile));
        ASSERT_TRUE(saved);
        saved->identity = *FileIdentity::ofPath(path);
        std::ofstream(indexFile, std::ios::binary | std::ios::trunc) << LineIndexFile::format(*saved);
        InputFile file(path);
        EXPECT_FALSE(indexes.loadSaved(file)) << (atTheEnd ? "at the end" : "at the start");
    }
}

namespace {

struct DamageCase
{
    const char *name;
    std::function<std::string(const std::string &index, const std::string &otherIndex)> damage;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineIndexCacheDamage : public testing::TestWithParam<DamageCase>
{
};

} // namespace

// A damaged or foreign index file is ignored, the file counted again and the index file rewritten.
TEST_P(LineIndexCacheDamage, IsIgnoredAndRebuilt)
{
    TempFolder temp;
    const std::string text = textOf(IndexedSize * 2, 5);
    const std::string path = temp.write("corpus.txt", text);
    const std::string other = temp.write("other.txt", textOf(IndexedSize * 2, 6));
    const std::string cache = temp.file("cache");
    ASSERT_TRUE(countThroughCache(cache, path).index);
    ASSERT_TRUE(countThroughCache(cache, other).index);
    LineIndexCache indexes(cache, IndexedSize);
    const std::string indexFile = indexes.indexFile(path);
    const std::string damaged =
        GetParam().damage(TempFolder::read(indexFile), TempFolder::read(indexes.indexFile(other)));
    std::ofstream(indexFile, std::ios::binary | std::ios::trunc) << damaged;

    const Counted again = countThroughCache(cache, path);
    ASSERT_TRUE(again.index);
    EXPECT_EQ(again.bytesCounted, text.size());
    expectLinesOf(path, *again.index, text);
    EXPECT_EQ(countThroughCache(cache, path).bytesCounted, 0u) << "rebuilt";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineIndexCacheDamage,
    testing::Values(DamageCase{"Empty", [](const std::string &, const std::string &) { return std::string(); }},
                    DamageCase{"CutShort",
                               [](const std::string &t, const std::string &) { return t.substr(0, t.size() / 2); }},
                    DamageCase{"CountChanged",
                               [](const std::string &t, const std::string &) {
                                   std::string changed = t;
                                   changed[changed.size() - 40] ^= 1;
                                   return changed;
                               }},
                    DamageCase{"OtherVersion",
                               [](const std::string &t, const std::string &) {
                                   return "kestrand line index 2" + t.substr(t.find('\n'));
                               }},
                    DamageCase{"AnotherFilesIndex", [](const std::string &, const std::string &o) { return o; }}),
    [](const testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

// Runs over many files keep all their counts in one file; a later run finds them by a stat call each, and a
// file changed since is not found. Two runs saving at once keep each other's counts.
TEST(LineIndexCache, KeepsTheCountsOfManyFiles)
{
    TempFolder temp;
    const std::string cache = temp.file("cache");
    std::vector<std::string> paths, texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(i == 0 ? std::string() : i == 1 ? textOf(600 * 1024, i) : textOf(std::size_t(i * 41), i));
        paths.push_back(temp.write("tree/" + std::to_string(i) + ".txt", texts.back()));
    }
    {
        LineIndexCache first(cache, IndexedSize);
        LineIndexCache second(cache, IndexedSize);
        LineCounter counter;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            InputFile file(paths[i]);
            ASSERT_TRUE((i % 2 ? first : second).count(counter, file));
        }
    }
    append(paths[7], "\nanother line");
    LineIndexCache later(cache, IndexedSize);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::optional<LineIndex> index = later.loadByPath(paths[i]);
        if (i == 7) {
            EXPECT_FALSE(index) << "a changed file's count is not used";
            continue;
        }
        ASSERT_TRUE(index) << paths[i];
        expectSameCount(*index, paths[i]);
        InputFile file(paths[i]);
        EXPECT_EQ(file.identity(), index->identity);
        const std::vector<std::string> lines = linesOf(texts[i]);
        EXPECT_EQ(LineCounter().fetchLine(file, *index, lines.size() - 1), lines.back());
    }
}

// A cache folder that cannot be written costs the speed and nothing else.
TEST(LineIndexCache, UnwritableFolderStillCountsUnprivileged)
{
    TempFolder temp;
    const std::string text = textOf(IndexedSize * 2, 7);
    const std::string path = temp.write("corpus.txt", text);
    const std::string locked = temp.makeFolder("locked");
    ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
    for (const std::string &cache : {locked, locked + "/kestrand"}) {
        for (int run = 0; run < 2; ++run) {
            const Counted counted = countThroughCache(cache, path);
            ASSERT_TRUE(counted.index);
            EXPECT_EQ(counted.bytesCounted, text.size());
            expectLinesOf(path, *counted.index, text);
        }
    }
    ::chmod(locked.c_str(), 0700);
}

namespace {

std::string gzipFile(const TempFolder &temp, const std::string &name, const std::string &text, int level)
{
    const std::string plain = temp.write(name + ".plain", text);
    const std::string packed = temp.file(name);
    EXPECT_EQ(std::system(("gzip -c -" + std::to_string(level) + " '" + plain + "' > '" + packed + "'").c_str()), 0);
    return packed;
}

struct GzipRun
{
    std::optional<GzipIndex> index;
    std::uint64_t bytesRead = 0; // the compressed bytes read to find the points: 0 when the saved ones served
};

GzipRun gzipIndexThroughCache(const std::string &folder, const std::string &path)
{
    LineIndexCache cache(folder, IndexedSize, 64 * 1024);
    GzipRun run;
    run.index = cache.gzipIndex(path, [&](std::size_t bytes) {
        run.bytesRead += bytes;
        return true;
    });
    return run;
}

void expectGzipLines(const GzipIndex &index, const std::string &path, const std::string &text)
{
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(index.entryCount(), lines.size());
    for (std::size_t line = 0; line < lines.size(); line += lines.size() / 30 + 1)
        ASSERT_EQ(index.fetchLine(path, line), lines[line]) << "line " << line;
    EXPECT_EQ(index.fetchLine(path, lines.size() - 1), lines.back());
}

} // namespace

// A gzip file's access points are saved and serve a repeat run; a file replaced, grown by another member, or
// whose saved points were damaged is read through again, and old points never read a new file.
TEST(LineIndexCache, GzipAccessPointsAreSavedAndChecked)
{
    TempFolder temp;
    const std::string cache = temp.file("cache");
    const std::string text = textOf(3 * 1024 * 1024, 8);
    const std::string path = gzipFile(temp, "corpus.gz", text, 6);
    const std::uint64_t size = TempFolder::read(path).size();
    const GzipRun first = gzipIndexThroughCache(cache, path);
    ASSERT_TRUE(first.index);
    EXPECT_EQ(first.bytesRead, size);
    const GzipRun second = gzipIndexThroughCache(cache, path);
    ASSERT_TRUE(second.index);
    EXPECT_EQ(second.bytesRead, 0u);
    expectGzipLines(*second.index, path, text);

    std::string damaged = TempFolder::read(LineIndexCache(cache).gzipIndexFile(path));
    damaged[damaged.size() / 2] ^= 1;
    std::ofstream(LineIndexCache(cache).gzipIndexFile(path), std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_EQ(gzipIndexThroughCache(cache, path).bytesRead, size) << "damaged points are not used";

    const std::string more = "\nappended in a member of its own\nand its last line";
    const std::string member = TempFolder::read(gzipFile(temp, "more.gz", more, 6));
    std::ofstream(path, std::ios::binary | std::ios::app) << member;
    EXPECT_THROW(second.index->fetchLine(path, 0), Failure) << "old points never read a changed file";
    const GzipRun grown = gzipIndexThroughCache(cache, path);
    ASSERT_TRUE(grown.index);
    EXPECT_EQ(grown.bytesRead, size + member.size());
    expectGzipLines(*grown.index, path, text + more);

    const std::string other = textOf(3 * 1024 * 1024, 9);
    ASSERT_EQ(::rename(gzipFile(temp, "other.gz", other, 1).c_str(), path.c_str()), 0);
    const GzipRun replaced = gzipIndexThroughCache(cache, path);
    ASSERT_TRUE(replaced.index);
    EXPECT_GT(replaced.bytesRead, 0u);
    expectGzipLines(*replaced.index, path, other);

    EXPECT_FALSE(gzipIndexThroughCache(cache, temp.write("plain.txt", text)).index) << "not a gzip file";
}
