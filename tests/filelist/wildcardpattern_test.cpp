/*
 * Tests WildcardPattern matching of file names. '*' takes any run of characters and '?' exactly
 * one, where a character is a whole UTF-8 sequence or a single stray byte. Letters of any script
 * compare with case folded, and brackets and backslashes are plain characters.
 */
#include "filelist/wildcardpattern.h"

#include <gtest/gtest.h>
#include <string>

TEST(WildcardPattern, MatchesWildcardsIgnoringLetterCase)
{
    struct Case
    {
        const char *name;
        std::string file;
        std::string pattern;
        bool matches;
    };
    // "*.*" takes names without a dot, and so does a prefix followed by "*.*", as in "n*.*"
    // against "notes". "*.txt" still needs its ending, so "txt" and "notes.txt.bak" fail. A '*' in
    // a name is just a character: "a*bc" matches "a*c", with the pattern's '*' taking "*b".
    const Case cases[] = {
        {"star dot star takes a name without a dot", "README", "*.*", true},
        {"star dot star takes a dot-file", ".profile", "*.*", true},
        {"extension in another case", "Notes.TXT", "*.txt", true},
        {"pattern in capitals", "notes.txt", "*.TXT", true},
        {"other extension", "notes.doc", "*.txt", false},
        {"extension only as a prefix", "notes.txt.bak", "*.txt", false},
        {"two dots, last extension counts", "archive.tar.txt", "*.txt", true},
        {"question mark is one character", "a1.txt", "a?.txt", true},
        {"question mark needs a character", "a.txt", "a?.txt", false},
        {"star alone", "anything at all", "*", true},
        {"accented letters fold", "\xC3\x89T\xC3\x89.txt", "\xC3\xA9t\xC3\xA9.*", true},
        {"name without dot against an extension", "txt", "*.txt", false},
        {"question mark is one character of two bytes", "\xC3\xA9.txt", "?.txt", true},
        {"question mark is one character of three bytes", "\xE6\x97\xA5.txt", "?.txt", true},
        {"Greek capitals match small letters", "\xCE\x91\xCE\x92.TXT", "\xCE\xB1\xCE\xB2.txt", true},
        {"Cyrillic in another case", "\xD0\xBA\xD0\xB8\xD1\x82.txt", "\xD0\x9A\xD0\x98\xD0\xA2.*", true},
        {"ASCII pattern, name in another script", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "*.TXT", true},
        {"a dotted pattern's ending applies to names in any script", "\xE6\x97\xA5\xE6\x9C\xAC", "*.*", true},
        {"other extension after a name in another script", "\xE6\x97\xA5.doc", "*.txt", false},
        {"brackets are plain characters", "[a].txt", "[a].txt", true},
        {"a star stays a wildcard against a star in the name", "x.a*bc", "*.a*c", true},
        {"a star in the name is matched by a star of the pattern", "a*bc", "a*c", true},
        {"brackets are no character class", "a.txt", "[a].txt", false},
        {"backslash is a plain character", "a\\b.txt", "a\\b.*", true},
        {"a byte outside UTF-8 is one character", "x\xFF.txt", "x?.txt", true},
        {"star with no extension also takes a name without a dot", "notes", "n*.*", true},
        {"star with no extension does not take another start", "notes", "m*.*", false},
        {"a letter outside ASCII near the end folds as one character", "notes.t\xC4\xB1t", "*.TIT", true},
        {"a name shorter than the ending", "xt", "*.xt1", false},
        {"the ending in another case after a name in another script", "\xE6\x97\xA5.Txt", "*.tXT", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.file), c.matches) << c.name;
}
