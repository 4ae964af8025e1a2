/*
 * Checks TextFileReader's two readers against files written to a temporary folder. readFileLines
 * cuts at each line feed and drops one carriage return before it. readFileChunks cuts fixed blocks
 * of 65536 bytes and keeps every byte. Both must fail on an unreadable path with a Failure whose
 * number depends on the kind of path. The helpers below only name parameter cases and turn a
 * thrown Failure into its number, so the two readers can be compared case by case.
 */
#include "core/failure.h"
#include "text/textfilereader.h"
#include "fakes/tempfolder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One file's raw bytes and the exact lines readFileLines must return; name also becomes the gtest
// case name, so it must be unique and use only letters, digits or underscores.
struct LinesCase
{
    const char *name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const LinesCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadFileLines : public testing::TestWithParam<LinesCase>
{
};

std::string linesCaseName(const testing::TestParamInfo<LinesCase> &info)
{
    return info.param.name;
}

// Runs the read and returns the number of the Failure it throws, or 0 if it returns normally;
// exceptions of any other type are not caught and fail the test.
int failureNumberOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const Failure &failure) {
        return failure.number();
    }
    return 0;
}

} // namespace

TEST_P(ReadFileLines, SplitsAtLineFeedsDroppingOneCarriageReturn)
{
    TempFolder folder;
    const std::string path = folder.write("f.txt", GetParam().bytes);
    // toStrings turns the reader's result into plain strings so whole vectors compare at once,
    // empty lines included.
    EXPECT_EQ(TextFileReader::readFileLines(path).toStrings(), GetParam().lines);
}

// Trailing breaks give no empty last line, yet an empty file gives one empty line. Only a CR
// directly before a line feed or at the very end is dropped: "a\r\r\n" keeps one CR. The last case
// builds its strings with explicit lengths, so the embedded zero byte is kept rather than ending
// the literal.
INSTANTIATE_TEST_SUITE_P(LineEnds, ReadFileLines,
                         testing::Values(LinesCase{"EmptyFile", "", {""}},
                                         LinesCase{"LfAtEnd", "a\nb\nc\n", {"a", "b", "c"}},
                                         LinesCase{"CrlfAtEnd", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
                                         LinesCase{"CrlfWithoutFinalBreak", "a\r\nb\r\nc", {"a", "b", "c"}},
                                         LinesCase{"LoneCrStaysInsideALine", "a\rb\nc", {"a\rb", "c"}},
                                         LinesCase{"CrAtVeryEndDropped", "a\nb\r", {"a", "b"}},
                                         LinesCase{"OnlyOneCrDropped", "a\r\r\nb\r\r", {"a\r", "b\r"}},
                                         LinesCase{"OnlyLineFeeds", "\n\n\n", {"", "", ""}},
                                         LinesCase{"EmptyLinesKept", "a\n\nb", {"a", "", "b"}},
                                         LinesCase{"BytesKeptAsTheyAre",
                                                   std::string("\xe9t\xe9\0x\n", 6),
                                                   {std::string("\xe9t\xe9\0x", 5)}}),
                         linesCaseName);

TEST(ReadFileChunks, CutsBlocksOf65536BytesAndKeepsEveryByte)
{
    TempFolder folder;
    struct Case
    {
        const char *name;
        std::size_t size;
        std::vector<std::size_t> chunkSizes;
    };
    // Each size sits just under, on or just over a multiple of 65536; an empty file still gives
    // exactly one empty chunk.
    for (const Case &c : {Case{"empty", 0, {0}}, Case{"one byte short of a block", 65535, {65535}},
                          Case{"exactly a block", 65536, {65536}}, Case{"one byte over", 65537, {65536, 1}},
                          Case{"three blocks and a bit", 3 * 65536 + 10, {65536, 65536, 65536, 10}}}) {
        std::string bytes(c.size, 'x');
        // Every seventh byte becomes CR, LF, space or tab in turn, so joining the chunks proves
        // that line ends and blanks are neither split on nor removed.
        for (std::size_t i = 0; i < bytes.size(); i += 7)
            bytes[i] = "\r\n \t"[i % 4];
        const EntryList chunks = TextFileReader::readFileChunks(folder.write("c.txt", bytes));
        std::vector<std::size_t> sizes;
        std::string joined;
        for (std::size_t k = 0; k < chunks.size(); ++k) {
            sizes.push_back(chunks.at(k).size());
            joined += chunks.at(k);
        }
        EXPECT_EQ(sizes, c.chunkSizes) << c.name;
        EXPECT_EQ(joined, bytes) << c.name;
    }
}

TEST(TextFileReader, FailsWithTheNumberForEachKindOfUnreadablePath)
{
    TempFolder folder;
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        const char *name;
        std::string path;
        int number;
    };
    // A folder, a fifo and the two devices are not regular files and share PathFileAccessError. A
    // missing parent folder gets PathNotFound, distinct from a missing file. An empty path counts
    // as a missing file. Each path is tried with both readers.
    for (const Case &c :
         {Case{"missing file", folder.file("nope.txt"), Failure::FileNotFound},
          Case{"missing folder on the way", folder.file("nodir/nope.txt"), Failure::PathNotFound},
          Case{"empty path", "", Failure::FileNotFound}, Case{"a folder", folder.path(), Failure::PathFileAccessError},
          Case{"a fifo without writer", fifo, Failure::PathFileAccessError},
          Case{"an endless device", "/dev/zero", Failure::PathFileAccessError},
          Case{"the null device", "/dev/null", Failure::PathFileAccessError}}) {
        EXPECT_EQ(failureNumberOf([&] { TextFileReader::readFileLines(c.path); }), c.number) << c.name;
        EXPECT_EQ(failureNumberOf([&] { TextFileReader::readFileChunks(c.path); }), c.number) << c.name;
    }
}

TEST(TextFileReader, DescriptionNamesThePathAndTheKind)
{
    try {
        TextFileReader::readFileLines("/dev/zero");
        FAIL() << "no failure";
    } catch (const Failure &failure) {
        EXPECT_NE(failure.description().find("/dev/zero"), std::string::npos) << failure.description();
        // The description must name the path and say it is a device, not merely carry the number.
        EXPECT_NE(failure.description().find("device"), std::string::npos) << failure.description();
    }
}

TEST(TextFileReaderUnprivileged, ReportsPermissionDenied)
{
    // The superuser can open a file with mode 0, so the check would wrongly fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    TempFolder folder;
    const std::string path = folder.write("locked.txt", "secret");
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(failureNumberOf([&] { TextFileReader::readFileLines(path); }), Failure::PermissionDenied);
}
