/*
 * Checks that DisplayText decodes each line of a byte string on its own. A line that is not valid
 * UTF-8 still shows its accented letters, and the lines around it stay untouched.
 */
#include "qt/displaytext.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {
// One named row: the raw bytes and the text they should show as.
struct Lines
{
    const char *name;
    std::string bytes;
    QString shown;
};

// gtest prints only the row's name, not its bytes, when a row fails.
void PrintTo(const Lines &c, std::ostream *os)
{
    *os << c.name;
}

class DisplayTextLines : public ::testing::TestWithParam<Lines>
{
};

TEST_P(DisplayTextLines, EachLineIsDecodedOnItsOwn)
{
    // Bare CR, bare LF and CRLF each end a line, so a Latin-1 line can sit between UTF-8 lines in
    // any line-end style.
    EXPECT_EQ(DisplayText::fromLines(GetParam().bytes).toStdString(), GetParam().shown.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayTextLines,
    ::testing::Values(Lines{"all_utf8", "caf\xC3\xA9\r\nna\xC3\xAFve\r\n", QString::fromUtf8("café\r\nnaïve\r\n")},
                      Lines{"one_latin1_row_among_utf8", "caf\xC3\xA9\r\ncaf\xE9\r\n\xC3\xA9t\xC3\xA9\r\n",
                            QString::fromUtf8("café\r\ncafé\r\nété\r\n")},
                      Lines{"bare_cr_and_lf_break_too", "caf\xE9\rcaf\xC3\xA9\ncaf\xE9",
                            QString::fromUtf8("café\rcafé\ncafé")},
                      Lines{"no_line_end", "caf\xE9", QString::fromUtf8("café")}, Lines{"empty", "", QString()}),
    [](const ::testing::TestParamInfo<Lines> &info) { return std::string(info.param.name); });

TEST(DisplayText, AMessageShowsEachLineDecodedOnItsOwnWithLineFeeds)
{
    // forMessage turns every line end into a single LF: "\r\r" becomes "\n\n" and "\r\n" becomes
    // "\n", and each line is still decoded on its own.
    EXPECT_EQ(DisplayText::forMessage("Datei caf\xC3\xA9:\r\r/home/caf\xE9.txt\r\nend").toStdString(),
              QString::fromUtf8("Datei café:\n\n/home/café.txt\nend").toStdString());
}

} // namespace
