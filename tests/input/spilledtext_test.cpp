#include "core/failure.h"
#include "input/inputfile.h"
#include "draw/linereservoir.h"
#include "draw/pendingrows.h"
#include "draw/randomsource.h"
#include "input/spilledtext.h"
#include "fakes/filesizelimit.h"
#include "fakes/tempfolder.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Points $TMPDIR at folder for as long as it lives.
class TemporaryFolderSetting
{
public:
    explicit TemporaryFolderSetting(const std::string &folder)
    {
        if (const char *old = std::getenv("TMPDIR"))
            m_old = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderSetting()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> m_old;
};

bool isEmptyFolder(const std::string &folder)
{
    return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}

// Bytes that tell every position apart, so a byte lost, doubled or moved shows.
std::string numberedBytes(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += std::to_string(i) + (i % 5 == 0 ? "\r" : ",");
    bytes.resize(size);
    return bytes;
}

std::string readAll(InputFile &file, std::uint64_t length)
{
    std::string text(std::size_t(length), '\0');
    EXPECT_EQ(file.readAt(text.data(), text.size(), 0), text.size());
    return text;
}

} // namespace

// Bytes stay in memory up to the limit and move to the temporary file past it; however they were appended,
// every way of handing them out gives them byte for byte, and the memory holds none of them once spilled.
TEST(SpilledText, HoldsUpToItsLimitInMemoryAndTheRestInAnUnnamedFile)
{
    TempFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    const std::string bytes = numberedBytes(100000);
    struct Case
    {
        const char *name;
        std::size_t size;
        std::size_t piece;
    };
    const Case cases[] = {{"well under", 100, 7},
                          {"exactly the limit", 4096, 4096},
                          {"one byte over", 4097, 4097},
                          {"over in small pieces", 100000, 333},
                          {"over at once", 100000, 100000}};
    for (const Case &c : cases) {
        SpilledText text(4096);
        for (std::size_t at = 0; at < c.size; at += c.piece)
            text.append(bytes.data() + at, std::min(c.piece, c.size - at));
        const bool spilled = c.size > 4096;
        EXPECT_EQ(text.spilled(), spilled) << c.name;
        EXPECT_EQ(text.memoryUsed(), spilled ? 0 : c.size) << c.name;
        text.append("\r", 1);
        text.dropLastByte();
        ASSERT_EQ(text.size(), c.size) << c.name;
        const std::string expected = bytes.substr(0, c.size);
        if (spilled) {
            const auto file = text.openForReading();
            EXPECT_FALSE(file->sequential()) << c.name;
            EXPECT_TRUE(readAll(*file, text.size()) == expected) << c.name;
        }
        const std::string written = temporary.file("written");
        const int descriptor = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_TRUE(text.writeTo(descriptor)) << c.name;
        ::close(descriptor);
        EXPECT_TRUE(TempFolder::read(written) == expected) << c.name;
        ::unlink(written.c_str());
        EXPECT_TRUE(text.takeText() == expected) << c.name;
        EXPECT_EQ(text.size(), 0u) << c.name;
        EXPECT_TRUE(isEmptyFolder(temporary.path())) << c.name << ": an unnamed file leaves nothing";
    }
}

// A temporary folder that is missing or fills up stops the text with the system's reason, naming the folder,
// and leaves nothing in it.
TEST(SpilledText, FailsWithTheSystemsReasonWhenTheTemporaryFolderCannotTakeIt)
{
    TempFolder temporary;
    const std::string bytes = numberedBytes(300000);
    {
        const std::string missing = temporary.file("missing");
        const TemporaryFolderSetting setting(missing);
        SpilledText text(1024);
        text.append(bytes.data(), 1024);
        try {
            text.append(bytes.data(), 1);
            FAIL() << "spilled into a missing folder";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.subject(), missing);
            EXPECT_EQ(failure.reason(), "No such file or directory");
        }
    }
    {
        const TemporaryFolderSetting setting(temporary.path());
        SpilledText text(1024);
        const FileSizeLimit limit(64 * 1024);
        try {
            text.append(bytes.data(), bytes.size());
            FAIL() << "wrote past the file-size limit";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.subject(), temporary.path());
            EXPECT_EQ(failure.reason(), "File too large");
            EXPECT_EQ(failure.description(), "Path/File access error: File too large: " + temporary.path());
        }
    }
    EXPECT_TRUE(isEmptyFolder(temporary.path()));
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
    EXPECT_TRUE(isEmptyFolder(temporary.path()));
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
    EXPECT_TRUE(isEmptyFolder(temporary.path()));
}

// Rows come back in the order they were added, with their sources, whether they stayed in memory or went to
// the temporary file; a false from the receiver stops the replay, and a cleared buffer starts over in memory.
TEST(PendingRows, ReplaysRowsInOrderFromMemoryAndFromItsFile)
{
    TempFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    PendingRows rows(4096);
    std::vector<PendingRows::Row> added;
    for (std::uint64_t i = 0; i < 3000; ++i) {
        PendingRows::Row row;
        row.text = i % 7 == 0 ? std::string() : i == 1500 ? numberedBytes(600000) : "w" + std::to_string(i);
        row.hasSource = i % 3 != 0;
        row.path = row.hasSource ? "file" + std::to_string(i / 100) + ".txt" : "";
        row.line = row.hasSource ? i + 1 : 0;
        if (row.hasSource)
            rows.add(row.text, row.path, row.line);
        else
            rows.add(row.text);
        added.push_back(row);
    }
    EXPECT_TRUE(rows.spilled());
    EXPECT_EQ(rows.count(), 3000u);
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t seen = 0;
        EXPECT_TRUE(rows.replay([&](PendingRows::Row &row) {
            const PendingRows::Row &expected = added.at(seen++);
            EXPECT_EQ(row.text, expected.text) << seen;
            EXPECT_EQ(row.hasSource, expected.hasSource) << seen;
            EXPECT_EQ(row.path, expected.path) << seen;
            EXPECT_EQ(row.line, expected.line) << seen;
            return true;
        }));
        EXPECT_EQ(seen, added.size()) << "pass " << pass;
    }
    std::size_t taken = 0;
    EXPECT_FALSE(rows.replay([&](PendingRows::Row &) { return ++taken < 2000; }));
    EXPECT_EQ(taken, 2000u);
    rows.clear();
    EXPECT_FALSE(rows.spilled());
    EXPECT_TRUE(isEmptyFolder(temporary.path()));
    rows.add("again");
    std::vector<std::string> texts;
    rows.replay([&](PendingRows::Row &row) {
        texts.push_back(row.text);
        return true;
    });
    EXPECT_EQ(texts, std::vector<std::string>{"again"});
}
