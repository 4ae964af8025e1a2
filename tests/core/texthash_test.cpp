#include "core/texthash.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string sampleText(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += char('a' + (i * 7919) % 26);
    return text;
}

} // namespace

// Saved deals and line indexes name lines and fingerprints by these values: they never change.
TEST(TextHash, GivesTheValuesSavedFilesHold)
{
    const std::string text = sampleText(100000);
    const struct
    {
        std::string_view bytes;
        std::uint64_t seed;
        std::uint64_t value;
    } cases[] = {
        {"", 0, 0xb10c5dcd4444eb29ULL},
        {"a", 0, 0xfc1522c01a7a6235ULL},
        {"kestrand", 0, 0xf8327bbb004d81cfULL},
        {"sixteen bytes!!!", 0, 0xc1c9adbd79866139ULL},
        {"seventeen bytes!!", 0, 0xce79aad4a546971eULL},
        {std::string_view(text).substr(0, 65536), 0, 0x8e595552bc557ddbULL},
        {text, 7, 0xaaa735ec421b224dULL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextHash::of(c.bytes, c.seed), c.value) << c.bytes.size() << " bytes";
}

// A text hashed a part at a time through a small buffer has the value of the whole, wherever the last part starts.
TEST(TextHash, InPartsGivesTheValueOfTheWhole)
{
    const std::string text = sampleText(1000);
    for (const std::size_t size : {0u, 5u, 16u, 40u, 999u, 1000u}) {
        const std::string_view whole = std::string_view(text).substr(0, size);
        for (std::size_t step = 16; step <= 64; step += 48) {
            TextHash::InParts parts(size, 3);
            std::size_t at = 0;
            for (; whole.size() - at > step; at += step)
                parts.add(whole.substr(at, step));
            EXPECT_EQ(parts.end(whole.substr(at)), TextHash::of(whole, 3)) << size << " bytes in parts of " << step;
        }
    }
}
