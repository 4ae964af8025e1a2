/*
 * Checks SpilledText, which keeps appended bytes in memory up to a limit and moves them to an
 * unnamed temporary file once they pass it. The first test appends numbered bytes in pieces of
 * several sizes around a 4096-byte limit and reads them back three ways: openForReading, writeTo
 * and takeText. The second points the temporary folder at a missing path or caps the file size,
 * and expects a Failure naming the folder with the system's reason. Both expect the folder empty
 * afterwards.
 */
#include "core/failure.h"
#include "fakes/filesizelimit.h"
#include "fakes/tempfolder.h"
#include "fakes/temporaryfoldersetting.h"
#include "input/inputfile.h"
#include "input/spilledtext.h"
#include "support/numberedbytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One readAt from offset 0 must hand back every byte at once.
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
    // A text of exactly 4096 bytes stays in memory; only a size above the limit spills, as the
    // check below expects.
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
        // Once spilled, no bytes stay in memory, not even the first 4096.
        EXPECT_EQ(text.memoryUsed(), spilled ? 0 : c.size) << c.name;
        // A CR appended and then dropped must leave the size unchanged, in memory as well as in
        // the file.
        text.append("\r", 1);
        text.dropLastByte();
        ASSERT_EQ(text.size(), c.size) << c.name;
        const std::string expected = bytes.substr(0, c.size);
        if (spilled) {
            const auto file = text.openForReading();
            // The spilled text is read with readAt at an offset, so the file it opens must not be
            // sequential.
            EXPECT_FALSE(file->sequential()) << c.name;
            EXPECT_TRUE(readAll(*file, text.size()) == expected) << c.name;
        }
        const std::string written = temporary.file("written");
        const int descriptor = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_TRUE(text.writeTo(descriptor)) << c.name;
        ::close(descriptor);
        EXPECT_TRUE(TempFolder::read(written) == expected) << c.name;
        ::unlink(written.c_str());
        // takeText hands over every byte and empties the text.
        EXPECT_TRUE(text.takeText() == expected) << c.name;
        EXPECT_EQ(text.size(), 0u) << c.name;
        EXPECT_TRUE(TempFolder::isEmpty(temporary.path())) << c.name << ": an unnamed file leaves nothing";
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
        // 1024 bytes fill the limit exactly; the one byte after them forces the spill into the
        // missing folder.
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
        // With file size capped at 64 KiB, the 300000 bytes cannot all be written, so the write
        // fails with the system's "File too large".
        const FileSizeLimit limit(64 * 1024);
        try {
            text.append(bytes.data(), bytes.size());
            FAIL() << "wrote past the file-size limit";
        } catch (const Failure &failure) {
            // The file has no name, so the failure names the folder.
            EXPECT_EQ(failure.subject(), temporary.path());
            EXPECT_EQ(failure.reason(), "File too large");
            EXPECT_EQ(failure.description(), "Path/File access error: File too large: " + temporary.path());
        }
    }
    EXPECT_TRUE(TempFolder::isEmpty(temporary.path()));
}
