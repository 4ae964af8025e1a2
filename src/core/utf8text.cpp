/*
 * Decodes byte strings as UTF-8 one character at a time and never fails on bad input. decodeNext
 * accepts only shortest-form sequences up to U+10FFFF that are not surrogates, and maps every
 * other lead byte to a character of its own. characterCount counts by repeated decodeNext calls,
 * and isAscii scans eight bytes at a time.
 */
#include "core/utf8text.h"

#include <cstdint>
#include <cstring>

namespace {
bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the bit pattern 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}
} // namespace

char32_t Utf8Text::decodeNext(std::string_view text, std::size_t &position, bool &valid)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(position);
    valid = true;
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0; // below this the sequence is an over-long spelling of a shorter one
    // Leads 0x80..0xBF (stray continuations), 0xC0 and 0xC1 (always over-long) and 0xF5..0xFF
    // (beyond U+10FFFF) leave length 0 and fall through as invalid.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    }
    // A sequence cut off by the end of the text is invalid.
    if (length != 0 && position + length <= text.size()) {
        bool wellFormed = true;
        // The loop ends at the first non-continuation byte; that byte is still shifted into value,
        // but wellFormed being false discards the result.
        for (std::size_t i = 1; i < length && wellFormed; ++i) {
            wellFormed = isContinuation(byteAt(position + i));
            value = (value << 6) | (byteAt(position + i) & 0x3F);
        }
        const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        // E0 80 80 decodes to 0, below 0x800, so it is over-long and rejected; ED A0 80 decodes to
        // 0xD800, a surrogate, and is rejected too.
        if (wellFormed && value >= smallest && value <= 0x10FFFF && !surrogate) {
            position += length;
            return value;
        }
    }
    valid = false;
    // Only the lead byte is consumed, so the bytes after it are decoded afresh; byte 0xFF yields
    // 0xDC00 + 0xFF = 0xDCFF.
    ++position;
    return InvalidByteBase + lead;
}

std::size_t Utf8Text::characterCount(std::string_view text)
{
    std::size_t count = 0;
    std::size_t position = 0;
    bool valid = true;
    // Each call advances at least one byte, so the loop ends. The two bytes C3 A9 count as one
    // character.
    while (position < text.size()) {
        decodeNext(text, position, valid);
        ++count;
    }
    return count;
}

bool Utf8Text::isAscii(std::string_view text)
{
    // Eight bytes at a time: every name of a large folder is asked about.
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        // memcpy avoids an unaligned read; byte order does not matter, since the mask tests the
        // high bit of every byte.
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    // The last bytes, fewer than eight.
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) >= 0x80)
            return false;
    return true;
}
