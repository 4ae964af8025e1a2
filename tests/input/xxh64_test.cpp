/*
 * Feeds each text to Xxh64 in three pieces, some of them empty, and expects the same digest as the
 * whole text gives.
 */
#include "input/xxh64.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

// The values zstd writes into its frames (the published XXH64 of these texts, seed 0), however the text is cut.
TEST(Xxh64, GivesTheStandardValuesWhateverPiecesTheTextComesIn)
{
    const std::string fox = "The quick brown fox jumps over the lazy dog, again and again, and again.";
    const struct
    {
        std::string text;
        std::uint64_t hash;
    } cases[] = {{"", 0xef46db3751d8e999ULL}, {"abc", 0x44bc2cf5ad770999ULL}, {fox, 0x06eb181cb90f26c0ULL}};
    for (const auto &[text, hash] : cases) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            // The second cut steps by 7 from the first, so every first cut is paired with several
            // later ones, including the first cut itself, which leaves the middle piece empty.
            for (std::size_t second = cut; second <= text.size(); second += 7) {
                Xxh64 pieces;
                pieces.add(text.data(), cut);
                pieces.add(text.data() + cut, second - cut);
                pieces.add(text.data() + second, text.size() - second);
                ASSERT_EQ(pieces.digest(), hash) << text.size() << " bytes cut at " << cut << " and " << second;
            }
        }
    }
}
