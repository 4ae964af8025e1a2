#pragma once

#include <string>
#include <string_view>

// Text for a person that may hold a file name in bytes of any encoding: a name that is not valid UTF-8 must
// still be told apart from its neighbours, so its stray bytes are spelled out rather than replaced.
class EscapedText
{
public:
    // Valid UTF-8 unchanged; every byte outside a valid UTF-8 sequence becomes \xhh (lower-case hex).
    static std::string escapeInvalidUtf8(std::string_view text);
};
