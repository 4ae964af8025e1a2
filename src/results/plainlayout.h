#pragma once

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
        return path + ":" + std::to_string(line) + ":";
    }
};
