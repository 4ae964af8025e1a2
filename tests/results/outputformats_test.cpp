/*
 * Checks, table by table, the exact bytes that the aligned-text writer, the comma-delimited writer
 * and the clipboard text make of one listview table. Each FormatCase holds headers, rows and the
 * three expected outputs. One test compares the static render functions. The other saves through
 * the writers and the clipboard, then reads the results back.
 */
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "platform/filesystem.h"
#include "results/alignedtextwriter.h"
#include "results/clipboardtext.h"
#include "results/commadelimitedwriter.h"
#include "results/listviewtable.h"
#include "results/recordingreport.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {
// One table and what each of the three outputs makes of it, byte for byte.
struct FormatCase
{
    // Also becomes the test's name, after the generator below turns it into an identifier.
    std::string name;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    // Aligned: each column is padded to its widest header or cell, every cell is followed by a tab
    // and every line ends in CRLF; with headers "Name", "Kind" and cells "a", "bcdef" the widths
    // are 4 and 5.
    std::string aligned;
    // Comma: in these cases a one-column table writes no header line and ends every row but the
    // last with a comma, as in "abcde,\r\nabcdefghij\r\n".
    std::string comma;
    // Clipboard: no header line, trailing spaces trimmed, and every column but the last padded to
    // its widest cell only, so "a" under "Name" stays "a\t".
    std::string clipboard;
};

std::string spaces(size_t count)
{
    return std::string(count, ' ');
}

const std::vector<FormatCase> &formatCases()
{
    // Widths count bytes: a tab or a Latin-1 byte is one character, so "a\tb" takes 3 of the
    // 18-character width set by "  lead and trail  " and gets 15 spaces.
    static const std::vector<FormatCase> cases = {
        {"empty list", {"Results"}, {}, "Results\t\r\n", "", ""},
        {"rows of 5 and 10 characters",
         {"Results"},
         {{"abcde"}, {"abcdefghij"}},
         "Results   \t\r\nabcde     \t\r\nabcdefghij\t\r\n",
         "abcde,\r\nabcdefghij\r\n",
         "abcde\r\nabcdefghij\r\n"},
        {"rows shorter than the header",
         {"Results"},
         {{"ab"}, {"xyz"}},
         "Results\t\r\nab     \t\r\nxyz    \t\r\n",
         "ab,\r\nxyz\r\n",
         "ab\r\nxyz\r\n"},
        {"an empty row",
         {"Results"},
         {{"abc"}, {""}, {"de"}},
         "Results\t\r\nabc    \t\r\n       \t\r\nde     \t\r\n",
         "abc,\r\n,\r\nde\r\n",
         "abc\r\n\r\nde\r\n"},
        {"one row only", {"Results"}, {{"solo"}}, "Results\t\r\nsolo   \t\r\n", "solo\r\n", "solo\r\n"},
        {"tab comma and outer spaces kept",
         {"Results"},
         {{"a\tb"}, {"x,y"}, {"  lead and trail  "}},
         "Results" + spaces(11) + "\t\r\n" + "a\tb" + spaces(15) + "\t\r\n" + "x,y" + spaces(15) + "\t\r\n" +
             "  lead and trail  \t\r\n",
         "a\tb,\r\nx,y,\r\n  lead and trail  \r\n",
         "a\tb\r\nx,y\r\n  lead and trail\r\n"},
        {"spaces only", {"Results"}, {{"   "}}, "Results\t\r\n       \t\r\n", "   \r\n", "\r\n"},
        {"latin-1 bytes unchanged and counted as one each",
         {"Results"},
         {{"caf\xE9"}, {"\xFF\x80"}},
         "Results\t\r\ncaf\xE9   \t\r\n\xFF\x80     \t\r\n",
         "caf\xE9,\r\n\xFF\x80\r\n",
         "caf\xE9\r\n\xFF\x80\r\n"},
        {"two columns with 4-character headers and cells of 1 and 5",
         {"Name", "Kind"},
         {{"a", "bcdef"}},
         "Name\tKind \t\r\na   \tbcdef\t\r\n",
         "Name,Kind,\r\na,bcdef\r\n",
         "a\tbcdef\r\n"},
        {"two columns with cells 3 and 1 then 1 and 4",
         {"H1", "H2"},
         {{"abc", "d"}, {"e", "fghi"}},
         "H1 \tH2  \t\r\nabc\td   \t\r\ne  \tfghi\t\r\n",
         "H1,H2,\r\nabc,d\r\ne,fghi\r\n",
         "abc\td\r\ne  \tfghi\r\n"},
        {"two columns with a missing second cell",
         {"A", "B"},
         {{"ab"}, {"c", "de"}},
         "A \tB \t\r\nab\t  \t\r\nc \tde\t\r\n",
         "A,B,\r\nab,\r\nc,de\r\n",
         "ab\t\r\nc \tde\r\n"},
        {"two columns without rows", {"Name", "Kind"}, {}, "Name\tKind\t\r\n", "Name,Kind,\r\n", ""},
        {"no columns", {}, {{}, {}}, "\r\n\r\n\r\n", ",\r\n\r\n", "\r\n\r\n"},
    };
    return cases;
}

class OutputFormats : public ::testing::TestWithParam<FormatCase>
{
protected:
    ListviewTable table() const { return ListviewTable(GetParam().headers, GetParam().rows); }

    FakeServices fakes;
    RecordingReport report;
    TempFolder folder;
};
} // namespace

TEST_P(OutputFormats, RenderEachFormatByteForByte)
{
    EXPECT_EQ(AlignedTextWriter::render(table()), GetParam().aligned);
    EXPECT_EQ(CommaDelimitedWriter::render(table()), GetParam().comma);
    EXPECT_EQ(ClipboardText::render(table()), GetParam().clipboard);
}

TEST_P(OutputFormats, SavedFilesAndClipboardHoldTheRenderedBytes)
{
    const std::string alignedPath = folder.file("aligned.txt");
    const std::string commaPath = folder.file("comma.txt");
    AlignedTextWriter(fakes.services, report).saveAlignedText(table(), alignedPath);
    CommaDelimitedWriter(fakes.services, report).saveCommaDelimited(table(), commaPath);
    // The clipboard writer is given the fake clipboard and pump directly instead of the services
    // bundle.
    ClipboardText(&fakes.clipboard, &fakes.pump).copyTable(table());

    EXPECT_TRUE(report.reports.empty());
    EXPECT_EQ(TempFolder::read(alignedPath), GetParam().aligned);
    EXPECT_EQ(TempFolder::read(commaPath), GetParam().comma);
    EXPECT_TRUE(FileSystem::fileExists(commaPath)) << "an empty list still gives a file";
    // A table without rows leaves the clipboard as it was.
    EXPECT_EQ(fakes.clipboard.text, GetParam().rows.empty() ? "previous" : GetParam().clipboard);
}

// gtest parameter names may hold only letters, digits and underscores, so every other character
// becomes '_'; for example, "one row only" gives "one_row_only".
INSTANTIATE_TEST_SUITE_P(Tables, OutputFormats, ::testing::ValuesIn(formatCases()),
                         [](const ::testing::TestParamInfo<FormatCase> &info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
