#pragma once

#include <string>
#include <string_view>

// A file-name pattern as a Windows listing takes it: '*' any run of characters, '?' any one character, letter
// case ignored, and a final ".*" that also stands for no extension at all, so "*.*" takes every name. Every other
// character, '[' and '\' too, stands for itself; fnmatch(3) gives those a meaning, folds only ASCII letters in
// the "C" locale and counts bytes, not characters, for '?', so the matching is done here.
// Prepared once and matched against every name of a folder: plain ASCII names (nearly all of them) are matched
// on their bytes without decoding.
class WildcardPattern
{
public:
    explicit WildcardPattern(std::string_view pattern);
    bool matches(std::string_view name) const;

private:
    static bool matchesFolded(std::string_view name, std::u32string_view pattern);

    std::u32string m_folded;
    bool m_matchesAll;
    bool m_endsWithAnyExtension;
    // For "*" and a plain ASCII ending ("*.txt"), that ending folded: a name whose last bytes are ASCII is matched
    // by comparing them, since '*' takes whatever comes before.
    std::string m_asciiEnding;
    bool m_endingOnly = false;
};
