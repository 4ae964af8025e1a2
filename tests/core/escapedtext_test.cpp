/*
 * Runs a table of byte strings through EscapedText::escapeInvalidUtf8. Well-formed UTF-8 of one to
 * four bytes must pass through unchanged, and each byte outside it must become a backslash, x and
 * two lowercase hex digits.
 */
#include "core/escapedtext.h"

#include <gtest/gtest.h>

TEST(EscapedText, SpellsOutOnlyTheBytesOutsideValidUtf8)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::string shown;
    };
    // Overlong forms, surrogate halves, values above U+10FFFF and sequences cut short count as
    // invalid, and each of their bytes is escaped. A stray continuation byte is escaped alone and
    // does not swallow the valid pair after it.
    const Case cases[] = {
        {"plain ASCII", "notes/list.txt", "notes/list.txt"},
        {"accented UTF-8", "caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
        {"Japanese UTF-8", "\xe6\x97\xa5\xe6\x9c\xac.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"},
        {"four-byte UTF-8", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"lone 0xff", "bad\xffname", "bad\\xffname"},
        {"Latin-1 e acute", "caf\xe9 au lait", "caf\\xe9 au lait"},
        {"sequence cut short at the end", "euro \xe2\x82", "euro \\xe2\\x82"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate half", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"stray continuation byte before valid text", "\x80\xc3\xa9", "\\x80\xc3\xa9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapedText::escapeInvalidUtf8(c.text), c.shown) << c.name;
}
