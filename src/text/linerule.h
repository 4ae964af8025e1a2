#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// The line rule of the line modes: a line ends at LF; a CR right before the LF, or at the very end of the file, is
// no part of the line; a final line break adds no line; an empty file is one empty line. Every reader of lines
// asks here, so that they all give the same lines; inline, since each asks once per line in its hottest loop.
class LineRule
{
public:
    // The lines of a text of size bytes holding lineFeeds line feeds, endsWithLineFeed when its last byte is one.
    static constexpr std::uint64_t lineCount(std::uint64_t size, std::uint64_t lineFeeds, bool endsWithLineFeed)
    {
        if (size == 0)
            return 1;
        return endsWithLineFeed ? lineFeeds : lineFeeds + 1;
    }
    // The rest is for the bytes of one line as a reader meets them, up to its LF or the file's end.

    // The length of the line's text, of length bytes whose last one is lastByte (not looked at when there are none).
    static constexpr std::uint64_t textLength(std::uint64_t length, char lastByte)
    {
        return length > 0 && lastByte == '\r' ? length - 1 : length;
    }
    // The same, asking lastByte() for the last byte only when there is one: a reader that must fetch it pays
    // nothing for an empty line.
    template <std::invocable LastByte> static std::uint64_t textLength(std::uint64_t length, LastByte &&lastByte)
    {
        return length > 0 ? textLength(length, char(lastByte())) : 0;
    }
    // The line's text within its bytes.
    static constexpr std::string_view text(std::string_view bytes)
    {
        return bytes.substr(0, std::size_t(textLength(bytes.size(), bytes.empty() ? '\0' : bytes.back())));
    }
    // Cuts the bytes of a line held whole down to its text.
    static void trim(std::string &bytes) { bytes.resize(text(bytes).size()); }
};
