#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the folder services judge a name: which names the walk refuses, how long a name is, and the order in which
// a folder's entries are taken. A name is judged by its own characters, decoded from UTF-8.
class NameRules
{
public:
    // Names and paths of this many characters or more are too long to walk into.
    static constexpr std::size_t LongPathLength = 260;

    // A name the walk refuses: a control character (below 32), '?', DEL or a C1 control (127 to 159), or bytes
    // that are not valid UTF-8 (they cannot be represented, so they count as '?'). Any script is safe.
    static bool hasUnsafeChars(std::string_view name);
    // Characters, not bytes: code points of UTF-8, one for each byte outside valid UTF-8.
    static std::size_t characterCount(std::string_view text);

    // One character in the letter case that names are compared in: its upper case, as the Windows file systems
    // compare names. Letters of every script fold (through the C.UTF-8 locale's case mapping); only ASCII letters
    // fold where that locale is missing.
    static char32_t foldCase(char32_t character);
    // The same for an ASCII byte, inline: the sorting and matching of plain names call it for every byte.
    static constexpr unsigned char foldAsciiCase(unsigned char byte)
    {
        return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
    }
    // The characters of a name, each folded: what comparisons that ignore letter case look at.
    static std::u32string foldedCharacters(std::string_view name);
    // The order of a listing: letter case ignored, and the bytes break ties, so it is the same on every machine.
    static bool listsBefore(std::string_view first, std::string_view second);
};
