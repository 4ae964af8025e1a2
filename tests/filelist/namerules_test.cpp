/*
 * Table-driven tests for the name rules: which UTF-8 texts count as having unsafe characters, how
 * many characters a text holds, how one code point folds to a capital, and the order names are
 * listed in. Each table row carries a name that is streamed into the failure message, so a failing
 * row identifies itself.
 */
#include "filelist/namerules.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(NameRules, JudgesNamesByTheirOwnCharacters)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool unsafe;
    };
    // Well-formed UTF-8 in any script passes, including code points 160 and 255. ASCII controls,
    // 127, '?', both ends of the C1 range 128 to 159, and every kind of ill-formed UTF-8 shown
    // must be flagged.
    const Case cases[] = {
        {"empty name", "", false},
        {"plain letters and space", "My Documents 2021", false},
        {"e with acute accent", "caf\xC3\xA9", false},
        {"no-break space is 160",
         "a\xC2\xA0"
         "b",
         false},
        {"y diaeresis is 255", "\xC3\xBF", false},
        {"tilde is 126", "~backup", false},
        {"en dash",
         "a\xE2\x80\x93"
         "b",
         false},
        {"euro sign", "\xE2\x82\xAC", false},
        {"Greek", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", false},
        {"Cyrillic", "\xD0\x94", false},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", false},
        {"outside the basic plane", "\xF0\x9F\x99\x82", false},
        {"control character", "tab\there", true},
        {"delete is 127", "del\x7F", true},
        {"question mark", "why?", true},
        {"first C1 control, 128", "\xC2\x80", true},
        {"last C1 control, 159", "\xC2\x9F", true},
        {"bytes that are no UTF-8", "bad\xFF", true},
        {"a sequence cut short", "cut\xE6\x97", true},
        {"an over-long spelling of a letter", "\xC1\x81", true},
        {"an encoded surrogate", "\xED\xA0\x80", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameRules::hasUnsafeChars(c.text), c.unsafe) << c.name;
}

TEST(NameRules, CountsCharactersNotBytes)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::size_t characters;
    };
    // Well-formed sequences count one character each. Bytes that form no sequence count one each,
    // so a three-byte sequence cut to two bytes counts 2.
    const Case cases[] = {
        {"ASCII", "notes.txt", 9},
        {"two-byte letters", "caf\xC3\xA9", 4},
        {"three-byte characters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3},
        {"four-byte character", "\xF0\x9F\x99\x82", 1},
        {"each byte outside UTF-8 counts one", "\xFF\xFE", 2},
        {"a cut sequence counts its bytes", "\xE6\x97", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameRules::characterCount(c.text), c.characters) << c.name;
}

TEST(NameRules, FoldsLettersOfEveryScriptToCapitals)
{
    // Letters of several scripts fold to their capitals, while characters without case, such as
    // '_', come back unchanged.
    EXPECT_EQ(NameRules::foldCase(U'a'), U'A');
    EXPECT_EQ(NameRules::foldCase(U'_'), U'_');
    EXPECT_EQ(NameRules::foldCase(U'\u00E9'), U'\u00C9');
    EXPECT_EQ(NameRules::foldCase(U'\u03B1'), U'\u0391');
    EXPECT_EQ(NameRules::foldCase(U'\u043A'), U'\u041A');
    EXPECT_EQ(NameRules::foldCase(U'\u65E5'), U'\u65E5');
}

TEST(NameRules, SortsIgnoringLetterCaseThenByBytes)
{
    struct Case
    {
        const char *name;
        std::string first;
        std::string second;
    };
    // Each pair must list first before second and never the reverse, so the order is strict.
    // Letters compare as their capitals (65 to 90), which puts '_' (95) after them. A tie on case
    // alone is broken by bytes, so 'R' (82) lists before 'r' (114).
    const Case cases[] = {
        {"letter case ignored", "apple", "Banana"},
        {"capital first when only the case differs", "Readme", "readme"},
        {"a prefix first", "file1", "FILE10"},
        {"digits before letters", "9lives", "alpha"},
        {"underscore after the letters, as folded to capitals", "zebra", "_private"},
        {"accented capital after Z", "zebra", "\xC3\xA9t\xC3\xA9"},
        {"accented letters ignore case",
         "\xC3\xA9t\xC3\xA9"
         "1",
         "\xC3\x89T\xC3\x89"
         "2"},
        {"Greek ignores case", "\xCE\xB1", "\xCE\x92"},
        {"Cyrillic ignores case", "\xD0\xB0", "\xD0\x91"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(NameRules::listsBefore(c.first, c.second)) << c.name;
        EXPECT_FALSE(NameRules::listsBefore(c.second, c.first)) << c.name;
    }
    // Equal names list before neither, as a strict ordering needs.
    EXPECT_FALSE(NameRules::listsBefore("same", "same"));
}
