#include "input/framechecksums.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Frame
{
    std::string text;
    std::uint64_t hash; // the published XXH64 of the text, seed 0: a zstd frame's checksum is its low 32 bits
};

const std::string Fox = "The quick brown fox jumps over the lazy dog, again and again, and again.";
const std::vector<Frame> Frames{{"", 0xef46db3751d8e999ULL}, {"abc", 0x44bc2cf5ad770999ULL},
                                {Fox, 0x06eb181cb90f26c0ULL}};

// Passes the frames' text, one after another, to a reader in three pieces cut at cut and second, each frame
// carrying its checksum (the one of the frame numbered spoiled off by one); true when every piece passed.
bool passes(std::size_t cut, std::size_t second, int spoiled = -1)
{
    FrameChecksums checks;
    std::string text;
    for (std::size_t i = 0; i < Frames.size(); ++i) {
        text += Frames[i].text;
        checks.noteFrameEnd(text.size(), std::uint32_t(Frames[i].hash) ^ (int(i) == spoiled ? 1u : 0u));
    }
    return checks.verify(text.data(), cut) && checks.verify(text.data() + cut, second - cut) &&
           checks.verify(text.data() + second, text.size() - second);
}

std::size_t totalSize()
{
    std::size_t size = 0;
    for (const Frame &frame : Frames)
        size += frame.text.size();
    return size;
}

} // namespace

// The standard XXH64 values, however the text is cut and however the cuts fall against the frames' ends.
TEST(FrameChecksums, FramesWithTheirStandardChecksumsPassWhateverPiecesTheTextComesIn)
{
    for (std::size_t cut = 0; cut <= totalSize(); ++cut)
        for (std::size_t second = cut; second <= totalSize(); second += 7)
            ASSERT_TRUE(passes(cut, second)) << "cut at " << cut << " and " << second;
}

TEST(FrameChecksums, AFrameWhoseTextIsNotTheOnePackedFails)
{
    for (int spoiled = 0; spoiled < int(Frames.size()); ++spoiled)
        for (std::size_t cut = 0; cut <= totalSize(); cut += 5)
            ASSERT_FALSE(passes(cut, totalSize(), spoiled)) << "frame " << spoiled << ", cut at " << cut;
}
