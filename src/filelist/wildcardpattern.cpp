#include "filelist/wildcardpattern.h"

#include "core/utf8text.h"
#include "filelist/namerules.h"

namespace {
// '*' any run, '?' any one element, anything else itself; both sides already folded to one letter case.
template <typename Name> bool globMatch(const Name &name, std::u32string_view pattern)
{
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::u32string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        // A star in the pattern is always a wildcard, even against a star in the name.
        if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (starAt != std::u32string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

// An ASCII name seen through the folding, without copying it.
class FoldedAscii
{
public:
    explicit FoldedAscii(std::string_view name) : m_name(name) {}
    std::size_t size() const { return m_name.size(); }
    char32_t operator[](std::size_t i) const { return NameRules::foldAsciiCase(static_cast<unsigned char>(m_name[i])); }

private:
    std::string_view m_name;
};
} // namespace

WildcardPattern::WildcardPattern(std::string_view pattern)
    : m_folded(NameRules::foldedCharacters(pattern)), m_matchesAll(pattern == "*" || pattern == "*.*"),
      m_endsWithAnyExtension(pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
{
    const std::string_view ending = pattern.substr(pattern.empty() ? 0 : 1);
    if (pattern.size() >= 2 && pattern[0] == '*' && ending.find_first_of("*?") == std::string_view::npos &&
        Utf8Text::isAscii(ending)) {
        m_endingOnly = true;
        for (const char c : ending)
            m_asciiEnding += char(NameRules::foldAsciiCase(static_cast<unsigned char>(c)));
    }
}

bool WildcardPattern::matches(std::string_view name) const
{
    if (m_matchesAll)
        return true;
    if (m_endingOnly) {
        const std::size_t size = m_asciiEnding.size();
        // Fewer bytes than the ending are fewer characters.
        if (name.size() < size)
            return false;
        const std::string_view last = name.substr(name.size() - size);
        if (Utf8Text::isAscii(last)) {
            for (std::size_t i = 0; i < size; ++i)
                if (NameRules::foldAsciiCase(static_cast<unsigned char>(last[i])) !=
                    static_cast<unsigned char>(m_asciiEnding[i]))
                    return false;
            return true;
        }
    }
    if (matchesFolded(name, m_folded))
        return true;
    // A final ".*" also stands for no extension at all.
    return m_endsWithAnyExtension && name.find('.') == std::string_view::npos &&
           matchesFolded(name, std::u32string_view(m_folded).substr(0, m_folded.size() - 2));
}

bool WildcardPattern::matchesFolded(std::string_view name, std::u32string_view pattern)
{
    // An ASCII name's bytes are its characters.
    if (Utf8Text::isAscii(name))
        return globMatch(FoldedAscii(name), pattern);
    return globMatch(NameRules::foldedCharacters(name), pattern);
}
