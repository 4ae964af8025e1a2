#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

// Plain rows, kestrand-pick's default: each row's bytes and its terminator, a line feed or, NUL-ended (-z), a NUL
// byte, so that rows holding line feeds still read back one by one. With sources, FILE:LINE: comes before the
// text as grep writes it; the aligned and comma layouts take the same prefix as part of the row's text.
class PlainLayout
{
public:
    static constexpr std::string_view LineFeed = "\n";
    static constexpr std::string_view Nul{"\0", 1};

    static std::string sourcePrefix(const std::string &path, std::uint64_t line)
    {
        std::string prefix;
        appendSourcePrefix(prefix, path, line);
        return prefix;
    }
    // The same, added to into: a writer of many rows keeps one buffer for every row's prefix.
    static void appendSourcePrefix(std::string &into, std::string_view path, std::uint64_t line)
    {
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, line).ptr;
        into.append(path).append(":").append(number, std::size_t(end - number)).append(":");
    }
};
