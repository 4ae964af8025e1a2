/*
 * Judges file names by their decoded UTF-8 characters: which names the walk refuses, and how names
 * are case-folded and ordered. foldCase folds ASCII inline and other characters through one
 * C.UTF-8 locale made on first use, leaving the program's own locale alone; foldedCharacters
 * builds on it, and listsBefore compares folded forms first and raw bytes only on a tie.
 */
#include "filelist/namerules.h"

#include "core/utf8text.h"

#include <locale.h>
#include <wctype.h>

namespace {
// The case mapping of Unicode without touching the program's own locale, which the command line leaves at "C".
locale_t unicodeCaseLocale()
{
    // Created once on first use and kept for the program's life; a null result, where the locale
    // is missing, makes foldCase return non-ASCII characters unchanged.
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}
} // namespace

bool NameRules::hasUnsafeChars(std::string_view name)
{
    std::size_t position = 0;
    bool valid = true;
    while (position < name.size()) {
        const char32_t character = Utf8Text::decodeNext(name, position, valid);
        if (!valid || character < 32 || character == '?' || (character >= 127 && character <= 159))
            return true;
    }
    return false;
}

std::size_t NameRules::characterCount(std::string_view text)
{
    return Utf8Text::characterCount(text);
}

char32_t NameRules::foldCase(char32_t character)
{
    if (character < 0x80)
        return foldAsciiCase(static_cast<unsigned char>(character));
    const locale_t locale = unicodeCaseLocale();
    if (!locale)
        return character;
    return char32_t(::towupper_l(wint_t(character), locale));
}

std::u32string NameRules::foldedCharacters(std::string_view name)
{
    std::u32string folded;
    folded.reserve(name.size());
    std::size_t position = 0;
    bool valid = true;
    while (position < name.size())
        folded.push_back(foldCase(Utf8Text::decodeNext(name, position, valid)));
    return folded;
}

// Example: "Apple" and "apple" fold to the same characters, so the bytes decide and "Apple" lists
// first ('A' is 0x41, 'a' 0x61); "b" and "A" fold to "B" and "A", so "A" comes first.
bool NameRules::listsBefore(std::string_view first, std::string_view second)
{
    const std::u32string firstFolded = foldedCharacters(first);
    const std::u32string secondFolded = foldedCharacters(second);
    if (firstFolded != secondFolded)
        return firstFolded < secondFolded;
    return first < second;
}
