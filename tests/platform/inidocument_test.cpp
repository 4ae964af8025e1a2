/*
 * Tests IniDocument, which reads and edits INI text. decodeValue must undo the quoted escapes that
 * Qt's settings files write. encodeValue writes a value bare where a line can hold it and quotes
 * and escapes it otherwise. setValue edits the document in place: the first line of a key is the
 * one that counts, and a group the text lacks is appended.
 */
#include "platform/inidocument.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {
struct Written
{
    const char *name;
    std::string written;
    std::string value;
};

// Gives gtest the case's short name to print in place of a dump of its bytes.
void PrintTo(const Written &c, std::ostream *os)
{
    *os << c.name;
}

class IniDocumentQuotedValue : public ::testing::TestWithParam<Written>
{
};

TEST_P(IniDocumentQuotedValue, ReadsTheEscapesQtsSettingsFilesWrite)
{
    EXPECT_EQ(IniDocument::decodeValue(GetParam().written), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, IniDocumentQuotedValue,
    ::testing::Values(Written{"hex", "\"\\x41\\x42\"", "AB"}, Written{"hex_beyond_ascii", "\"\\xe9\"", "\xC3\xA9"},
                      Written{"hex_too_large", "\"\\x1100000000000000ff\"", "?"}, Written{"octal", "\"\\101\"", "A"},
                      Written{"unknown_escape_kept", "\"a\\qb\"", "a\\qb"},
                      Written{"trailing_backslash_kept", "\"end\\\"", "end\\"},
                      Written{"hex_without_digits", "\"\\x\"", "\\x"}, Written{"empty", "\"\"", ""},
                      Written{"blanks_around", " \t\"x\" ", "x"}, Written{"one_quote_is_text", "\"half", "\"half"},
                      Written{"quotes_inside_are_text", "a \"b\" c", "a \"b\" c"}),
    [](const ::testing::TestParamInfo<Written> &info) { return std::string(info.param.name); });

TEST(IniDocument, WritesABareValueWhereALineHoldsItAndQtsQuotedFormElsewhere)
{
    EXPECT_EQ(IniDocument::encodeValue("txt, log"), "txt, log");
    // A byte above 0x7f and quotes inside the value do not force quoting.
    EXPECT_EQ(IniDocument::encodeValue("caf\xE9 \"x\""), "caf\xE9 \"x\"");
    EXPECT_EQ(IniDocument::encodeValue("a\r\nb"), "\"a\\r\\nb\"");
    // A hex digit after a hex escape is escaped too, or the reader would take it into the escape.
    EXPECT_EQ(IniDocument::encodeValue(std::string("\x1f") + "a"), "\"\\x1f\\x61\"");
    // Quoted because a reader drops blanks around a value, as the blanks_around case shows.
    EXPECT_EQ(IniDocument::encodeValue(" lead"), "\" lead\"");
    // A value that begins with a quote must be quoted with its own quotes escaped, or it would be
    // read as a quoted value.
    EXPECT_EQ(IniDocument::encodeValue("\"q\""), "\"\\\"q\\\"\"");
}

TEST(IniDocument, AGroupMissingFromTheFileIsAddedAtItsEndAndDuplicateKeysBecomeOne)
{
    // Option1 appears twice in the first group and once more in a second group of the same name.
    IniDocument document("[Kestrand]\nOption1=False\nOther=1\nOption1=True\n[Kestrand]\nOption1=x\n");
    EXPECT_EQ(document.value("Kestrand", "Option1"), "False") << "the first line counts";
    document.setValue("Kestrand", "Option1", "True");
    document.setValue("New", "Key", "v");
    // setValue rewrites the first Option1 and drops the later ones, including the one under the
    // second [Kestrand]. The expected text then holds an empty line before the new [New] group at
    // the end.
    EXPECT_EQ(document.text(), "[Kestrand]\nOption1=True\nOther=1\n[Kestrand]\n\n[New]\nKey=v\n");
    EXPECT_EQ(document.value("New", "Key"), "v");
}
} // namespace
