/*
 * Checks FieldSplitter on single records and RecordReader on whole files, each driven from a table
 * of cases. fieldOf builds a fresh splitter per call and returns both the found flag and the field
 * text. Recorded logs each record it is handed as "header:text" or "line:text", so the order, the
 * numbering and the header can be compared as one vector. Files are written into a TempFolder and
 * opened through InputFile.
 */
#include "fakes/tempfolder.h"
#include "input/inputfile.h"
#include "text/fieldsplitter.h"
#include "text/recordreader.h"
#include "text/recordtaker.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Found
{
    bool found;
    std::string value;
};

// The field comes out as a view, and it is copied into a std::string so it can be compared with
// the expected value.
Found fieldOf(char delimiter, bool quoted, const std::string &record, std::size_t index)
{
    FieldSplitter splitter(delimiter, quoted);
    std::string_view value;
    const bool found = splitter.field(record, index, value);
    return {found, std::string(value)};
}

class Recorded : public RecordTaker
{
public:
    void takeHeader(std::string_view record) override { taken.push_back("header:" + std::string(record)); }
    // The line is the number the reader passes, the first line of the record.
    void take(std::string_view record, std::uint64_t line) override
    {
        taken.push_back(std::to_string(line) + ":" + std::string(record));
    }
    std::vector<std::string> taken;
};

} // namespace

// The table covers several rules. An index past the last field is not found: three fields, index
// 3. An empty record still has an empty field 0. Without quoting, quote marks are plain bytes.
// With quoting, delimiters and line breaks inside quotes do not split, and a doubled quote becomes
// one.
TEST(FieldSplitter, FindsTheFieldByDelimiterOrAsCsvReadsIt)
{
    const struct
    {
        char delimiter;
        bool quoted;
        std::string record;
        std::size_t index;
        bool found;
        std::string value;
    } cases[] = {
        {'\t', false, "a\tb\tc", 0, true, "a"},
        {'\t', false, "a\tb\tc", 2, true, "c"},
        {'\t', false, "a\tb\tc", 3, false, ""},
        {'\t', false, "a\t\tc", 1, true, ""},
        {'\t', false, "", 0, true, ""},
        {'\t', false, "a\"b\t\"c", 1, true, "\"c"}, // quotes are bytes like any other without --csv
        {',', true, "x,\"a,b\",y", 1, true, "a,b"},
        {',', true, "x,\"a,b\",y", 2, true, "y"},
        {',', true, "\"say \"\"hi\"\"\",2", 0, true, "say \"hi\""},
        {',', true, "\"two\nlines\",3", 1, true, "3"},
        {',', true, "\"two\nlines\",3", 0, true, "two\nlines"},
        {',', true, "\"\",z", 0, true, ""},
        {',', true, "a,b", 2, false, ""},
        {';', true, "\"1;2\";3", 1, true, "3"},
    };
    for (const auto &c : cases) {
        const Found found = fieldOf(c.delimiter, c.quoted, c.record, c.index);
        EXPECT_EQ(found.found, c.found) << c.record << " #" << c.index;
        // The value is checked only when found, since the table gives no value for a missing
        // field.
        if (c.found)
            EXPECT_EQ(found.value, c.value) << c.record << " #" << c.index;
    }
    FieldSplitter csv(',', true);
    EXPECT_EQ(csv.count("a,\"b,c\",d"), 3u);
    // fields applies the same quote rules as field, turning doubled quotes into one.
    EXPECT_EQ(csv.fields("name,\"the \"\"id\"\"\""), (std::vector<std::string>{"name", "the \"id\""}));
}

// Records by the line rule; with CSV a quoted line break keeps the record whole, numbered by its first line.
TEST(RecordReader, HandsOverRecordsByTheLineRule)
{
    TempFolder folder;
    const struct
    {
        std::string bytes;
        bool quoted;
        bool header;
        std::vector<std::string> taken;
    } cases[] = {
        {"", false, false, {"1:"}},
        {"a\r\nb", false, false, {"1:a", "2:b"}},
        {"a\nb\n", false, true, {"header:a", "2:b"}},
        {"a\n\nb\r", false, false, {"1:a", "2:", "3:b"}},
        {"h\n\"x\ny\",1\nz,2\n", true, true, {"header:h", "2:\"x\ny\",1", "4:z,2"}},
        {"\"a\r\n\"\"b\"\"\",1\r\nc\r\n", true, false, {"1:\"a\r\n\"\"b\"\"\",1", "3:c"}},
        {"\"open\nend", true, false, {"1:\"open\nend"}},
    };
    for (const auto &c : cases) {
        // Each case overwrites the same file name, so one case cannot leave records for the next.
        const std::string path = folder.write("records.txt", c.bytes);
        InputFile file(path);
        RecordReader reader(c.quoted, false, c.header);
        Recorded recorded;
        ASSERT_TRUE(reader.read(file, recorded));
        EXPECT_EQ(recorded.taken, c.taken) << c.bytes;
    }
}

// A record that straddles the reader's buffers, quotes and all, comes out whole.
TEST(RecordReader, PutsTogetherARecordAcrossBuffers)
{
    TempFolder folder;
    // Each run is 600 * 1024 bytes, so the first record is over 1.2 MiB long and holds a raw line
    // break and a doubled quote.
    const std::string inside(600 * 1024, 'q');
    const std::string path = folder.write("long.csv", "\"" + inside + "\n\"\"" + inside + "\",1\nlast,2\n");
    InputFile file(path);
    RecordReader reader(true, false, false);
    Recorded recorded;
    ASSERT_TRUE(reader.read(file, recorded));
    ASSERT_EQ(recorded.taken.size(), 2u);
    EXPECT_EQ(recorded.taken[0], "1:\"" + inside + "\n\"\"" + inside + "\",1");
    EXPECT_EQ(recorded.taken[1], "3:last,2");
}
