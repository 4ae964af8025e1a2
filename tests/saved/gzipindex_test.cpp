#include "core/failure.h"
#include "input/fileidentity.h"
#include "saved/gzipindex.h"
#include "fakes/tempfolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Lines of many lengths, some ending in CR LF, one far longer than the spacing of the points.
std::string textOf(std::size_t size, int seed)
{
    std::string text;
    std::uint64_t x = std::uint64_t(seed) * 0x9e3779b97f4a7c15ULL + 1;
    for (int i = 0; text.size() < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        char number[40];
        std::snprintf(number, sizeof number, "%d:%llx ", i, static_cast<unsigned long long>(x));
        text += number + std::string(std::size_t(x % 120), char('a' + x % 26));
        if (i == 3000)
            text += std::string(300 * 1024, 'L');
        text += i % 7 == 0 ? "\r\n" : "\n";
    }
    return text;
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty())
        lines.push_back("");
    return lines;
}

std::string gzipped(const TempFolder &temp, const std::string &name, const std::string &text)
{
    const std::string plain = temp.write(name + ".plain", text);
    const std::string packed = temp.file(name + ".gz");
    EXPECT_EQ(std::system(("gzip -c -6 '" + plain + "' > '" + packed + "'").c_str()), 0);
    return TempFolder::read(packed);
}

class Descriptor
{
public:
    explicit Descriptor(const std::string &path) : m_fd(::open(path.c_str(), O_RDONLY)) {}
    ~Descriptor() { ::close(m_fd); }
    int get() const { return m_fd; }
    FileIdentity identity() const { return *FileIdentity::ofDescriptor(m_fd); }

private:
    int m_fd;
};

// Lines at and around every point, the first, the last and a spread of others read as the text has them.
void expectLines(const GzipIndex &index, const std::string &path, const std::string &text)
{
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(index.entryCount(), lines.size());
    Descriptor file(path);
    std::vector<std::uint64_t> chosen = {0, 1, 2999, 3000, 3001, lines.size() - 1};
    for (const GzipIndex::Point &point : index.points()) {
        for (std::uint64_t near = point.lineFeedsBefore; near <= point.lineFeedsBefore + 2; ++near)
            chosen.push_back(near > 0 ? near - 1 : 0);
    }
    for (std::size_t line = 0; line < lines.size(); line += lines.size() / 40 + 1)
        chosen.push_back(line);
    for (const std::uint64_t line : chosen) {
        if (line < lines.size()) {
            ASSERT_EQ(index.fetchLine(file.get(), path, line), lines[line]) << "line " << line;
        }
    }
}

} // namespace

// Each line is found from the point before it, in one member and across several (with bytes after the last
// that start no member), and through an index saved and read back.
TEST(GzipIndex, FindsEveryLineFromThePointBeforeIt)
{
    TempFolder temp;
    const std::string first = textOf(3 * 1024 * 1024, 1);
    const std::string second = textOf(1024 * 1024, 2) + "no line feed at the end";
    struct Case
    {
        const char *name;
        std::string text, bytes;
    };
    const std::string joined = first.substr(0, first.size() - 10); // a line goes on in the next member
    const Case cases[] = {
        {"one member", first, gzipped(temp, "one", first)},
        {"members", joined + second,
         gzipped(temp, "a", joined) + gzipped(temp, "b", second) + std::string("\0\0trailing", 10)},
        {"empty", "", gzipped(temp, "empty", "")},
    };
    for (const Case &c : cases) {
        const std::string path = temp.write(std::string(c.name) + ".gz", c.bytes);
        Descriptor file(path);
        const std::optional<GzipIndex> index = GzipIndex::build(file.get(), file.identity(), path, {}, {64 * 1024, 64 * 1024, 1.0});
        ASSERT_TRUE(index) << c.name;
        EXPECT_EQ(index->textSize(), c.text.size()) << c.name;
        if (c.text.size() > 1024 * 1024) {
            EXPECT_GT(index->points().size(), 5u) << c.name;
        }
        expectLines(*index, path, c.text);
        const std::optional<GzipIndex> saved = GzipIndex::parse(index->format());
        ASSERT_TRUE(saved) << c.name;
        expectLines(*saved, path, c.text);
        const std::string bytes = index->format();
        EXPECT_FALSE(GzipIndex::parse(bytes.substr(0, bytes.size() - 1))) << "cut short";
    }
}

// With the spacing in use the index stays under 2 % of the compressed file, even for text that compresses
// poorly (its windows do too).
TEST(GzipIndex, StaysUnderTwoPercentOfTheCompressedFile)
{
    TempFolder temp;
    std::string text;
    std::uint64_t x = 88172645463325252ULL;
    while (text.size() < 12 * 1024 * 1024) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        char line[24];
        std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(x));
        text += line;
    }
    const std::string bytes = gzipped(temp, "noise", text);
    const std::string path = temp.write("noise.gz", bytes);
    Descriptor file(path);
    const std::optional<GzipIndex> index = GzipIndex::build(file.get(), file.identity(), path);
    ASSERT_TRUE(index);
    EXPECT_GE(index->points().size(), 3u);
    EXPECT_LT(double(index->format().size()), 0.02 * double(bytes.size()));
    // Each line is 17 bytes: the line at the last point and the last line.
    const std::uint64_t line = index->points().back().lineFeedsBefore;
    EXPECT_EQ(index->fetchLine(file.get(), path, line), text.substr(std::size_t(line) * 17, 16));
    EXPECT_EQ(index->fetchLine(file.get(), path, index->entryCount() - 1), text.substr(text.size() - 17, 16));
}

// Damaged or cut-short data fails with the file's name, never a wrong line.
TEST(GzipIndex, DamagedDataFails)
{
    TempFolder temp;
    const std::string text = textOf(512 * 1024, 3);
    const std::string bytes = gzipped(temp, "good", text);
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x55;
    for (const std::string &damaged : {bytes.substr(0, bytes.size() / 2), flipped}) {
        const std::string path = temp.write("damaged.gz", damaged);
        Descriptor file(path);
        try {
            GzipIndex::build(file.get(), file.identity(), path);
            FAIL() << "no failure";
        } catch (const Failure &failure) {
            EXPECT_NE(failure.description().find(path), std::string::npos);
        }
    }
}
