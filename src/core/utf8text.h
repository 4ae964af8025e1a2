#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// File names are bytes that are usually UTF-8. These read them character by character without ever failing:
// a byte that starts no valid UTF-8 sequence is a character of its own.
class Utf8Text
{
public:
    // Where a byte outside valid UTF-8 lands among the characters: InvalidByteBase + the byte. The range is that of
    // the lone surrogates, which valid UTF-8 never yields, so such a byte can never pass for a real character.
    static constexpr char32_t InvalidByteBase = 0xDC00;

    // The character that starts at text[position]; position moves past it. valid says whether it was valid UTF-8.
    static char32_t decodeNext(std::string_view text, std::size_t &position, bool &valid);
    // Characters, as a person counts them: code points, and one for each byte outside valid UTF-8.
    static std::size_t characterCount(std::string_view text);
    static bool isAscii(std::string_view text);
};
