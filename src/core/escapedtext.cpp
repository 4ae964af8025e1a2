/*
 * Walks the text one UTF-8 sequence at a time: validSequenceAt gives the number of bytes at a
 * position that form one valid sequence, and escapeInvalidUtf8 copies those bytes unchanged or,
 * when there are none, writes that single byte as \xhh and moves on by one.
 */
#include "core/escapedtext.h"

namespace {
// The length of the valid UTF-8 sequence that starts text at i, or 0 when the byte there starts none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t validSequenceAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // low and high bound the second byte; the lead cases narrow them to reject overlong forms (E0,
    // F0), surrogates (ED) and values past U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, so its lead byte is escaped and
    // the bytes after it are judged on their own.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}
} // namespace

std::string EscapedText::escapeInvalidUtf8(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = validSequenceAt(text, i);
        if (length > 0) {
            escaped.append(text.substr(i, length));
            i += length;
            continue;
        }
        const auto value = static_cast<unsigned char>(text[i]);
        escaped += "\\x";
        // High nibble first, so byte 0xE9 becomes \xe9.
        escaped += digits[value >> 4];
        escaped += digits[value & 0x0F];
        ++i;
    }
    return escaped;
}
