#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "input/inputfile.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {
// Text of random words that no compressor makes much smaller: its compressed file is large enough to be
// decompressed on a thread of its own.
std::string randomText(std::size_t size)
{
    std::uint64_t state = 20240917;
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int letters = 2 + int((state >> 60) & 7);
        for (int i = 0; i < letters; ++i)
            text.push_back(char('a' + (state >> (8 + 5 * i)) % 26));
        text.push_back((state >> 56) % 9 == 0 ? '\n' : ' ');
    }
    text.back() = '\n';
    return text;
}

std::string compressedWith(const std::string &tool, const std::string &path)
{
    const std::string out = path + (tool == "gzip" ? ".gz" : ".zst");
    const std::string command = tool + " -q -c -- '" + path + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

std::string readWhole(InputFile &file)
{
    std::string text;
    std::string piece(100 * 1000, '\0'); // no divisor of the buffers' size
    for (;;) {
        const std::size_t got = file.read(piece.data(), piece.size());
        text.append(piece, 0, got);
        if (got < piece.size())
            return text;
    }
}
} // namespace

// A compressed file large enough to be decompressed ahead reads as its text, and its damage is reported with the
// descriptions the readers use on one thread.
TEST(InputFile, ReadsALargeCompressedFileAsItsTextAndReportsItsDamage)
{
    TempFolder folder;
    const std::string text = randomText(3 << 20);
    const std::string plain = folder.write("text.txt", text);
    for (const std::string tool : {"gzip", "zstd"}) {
        SCOPED_TRACE(tool);
        const std::string packed = compressedWith(tool, plain);
        std::string bytes = TempFolder::read(packed);
        ASSERT_GT(bytes.size(), 1u << 20);
        InputFile whole(packed);
        EXPECT_EQ(readWhole(whole), text);

        const std::string cut = folder.write("cut." + tool, bytes.substr(0, bytes.size() * 3 / 4));
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
            bytes[i] = char(bytes[i] ^ 0x55);
        const std::string damaged = folder.write("damaged." + tool, bytes);
        for (const auto &[path, description] :
             {std::pair{cut, "Path/File access error: the compressed data ends early: " + cut},
              std::pair{damaged, "Path/File access error: the compressed data is damaged: " + damaged}}) {
            InputFile file(path);
            try {
                readWhole(file);
                ADD_FAILURE() << path << " read without a failure";
            } catch (const Failure &failure) {
                EXPECT_EQ(failure.description(), description);
            }
        }
        // A reader that stops after the first piece closes the file at once.
        InputFile early(packed);
        std::string piece(1000, '\0');
        EXPECT_EQ(early.read(piece.data(), piece.size()), piece.size());
        EXPECT_EQ(piece, text.substr(0, piece.size()));
    }
}

// zstd frames are checked by the reader of the text, on either side of the size that starts a decoding thread:
// each frame against its own checksum, a frame without one read as it is, and a checksum that does not match the
// text reported as damage where that frame ends.
TEST(InputFile, ChecksEachZstdFrameOfASmallOrLargeFile)
{
    TempFolder folder;
    for (const std::size_t size : {std::size_t(40000), std::size_t(3 << 20)}) {
        SCOPED_TRACE(size);
        const std::string text = randomText(size);
        const std::string plain = folder.write("text.txt", text);
        const std::string packed = TempFolder::read(compressedWith("zstd", plain));
        const std::string empty = folder.write("empty.txt", "");
        const std::string emptyFrame = TempFolder::read(compressedWith("zstd", empty));
        const std::string unchecked = plain + ".unchecked.zst";
        const std::string command = "zstd -q --no-check -c -- '" + plain + "' > '" + unchecked + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        InputFile frames(folder.write("frames.zst", packed + emptyFrame + TempFolder::read(unchecked) + packed));
        const std::string read = readWhole(frames);
        EXPECT_EQ(read.size(), 3 * text.size());
        EXPECT_TRUE(read == text + text + text) << "the text of the frames differs";

        // A flipped checksum in the middle frame: the text of the first frame is read, then the damage is told.
        std::string flipped = packed;
        flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 0x01);
        const std::string damaged = folder.write("damaged.zst", packed + flipped + packed);
        InputFile file(damaged);
        std::string first(text.size(), '\0');
        ASSERT_EQ(file.read(first.data(), first.size()), first.size());
        EXPECT_TRUE(first == text) << "the first frame's text differs";
        try {
            readWhole(file);
            ADD_FAILURE() << "a frame whose checksum does not match read without a failure";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.description(), "Path/File access error: the compressed data is damaged: " + damaged);
        }
    }
}

// A frame whose header is cut by the end of a read of the compressed file waits for the rest of it: a skippable
// frame of a chosen size puts the second frame's header across the 256 KiB the compressed file is read by.
TEST(InputFile, ReadsAZstdFrameWhoseHeaderIsSplitBetweenReads)
{
    TempFolder folder;
    const std::string first = TempFolder::read(compressedWith("zstd", folder.write("first.txt", "first\n")));
    const std::string second = TempFolder::read(compressedWith("zstd", folder.write("second.txt", "second\n")));
    constexpr std::size_t ReadSize = 256 * 1024;
    for (std::size_t before = 1; before <= 14; ++before) {
        SCOPED_TRACE(before);
        // A skippable frame: its magic number, its content's size (both little-endian), the content.
        const std::size_t padding = ReadSize - before - first.size() - 8;
        std::string skippable = "\x50\x2a\x4d\x18";
        for (int shift = 0; shift < 32; shift += 8)
            skippable.push_back(char((padding >> shift) & 0xff));
        skippable.append(padding, 'x');
        InputFile file(folder.write("split.zst", first + skippable + second));
        EXPECT_EQ(readWhole(file), "first\nsecond\n");
    }
}
