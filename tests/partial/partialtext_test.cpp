/*
 * Tests the text form of a PartialSample. PartialText::write turns one sample into sealed text,
 * and PartialText::read splits text holding one or more written partials back into samples. Read
 * refuses damaged or foreign text with a std::runtime_error whose message names the reason, and
 * the tests match on that reason. Round trips are checked by writing the read sample again and
 * comparing texts, so every field counts without naming each one. resealed rebuilds a partial's
 * end line after an edit, so the edit is judged by the field checks and not only by the checksum.
 */
#include "partial/partialtext.h"
#include "support/partiallines.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

// Lines of any bytes come back from the stored text as they were, several partials concatenated in one text.
TEST(PartialTextTest, AnyBytesComeBackAndConcatenatedPartialsReadApart)
{
    // The first partial fills the split, header and range fields; the second leaves them at their
    // defaults and sets only a probability, so both the full and the sparse shape go through the
    // same text.
    PartialSample first;
    first.count = 4;
    first.withSource = true;
    first.header = true;
    first.splitParts = 8;
    first.splitBytes = 1234;
    first.splitFiles = 2;
    first.covers = {"split 3"};
    first.seen = 4;
    first.hasHeader = true;
    // The backslash here is a real byte, not an escape, so reading must not turn "\x41" into a
    // letter (checked below).
    first.headerText = "name,value\\x41";
    first.headerPath = "dir with space/h.csv";
    first.ranges = {{1, "a b.txt", {10, 20}, 3}};
    // Holds tab, CR, LF, NUL, the bytes 0xff 0xfe that are not valid UTF-8, a two-byte UTF-8
    // letter, a backslash and DEL, which are the bytes most likely to break a line-based format.
    const std::string nasty = std::string("tab\there CR\r LF\n NUL") + '\0' + " \xff\xfe bad, caf\xc3\xa9 \\ \x7f";
    // The second line has an empty text and a path containing a newline, and the third has a
    // literal backslash sequence that must stay as written.
    first.lines = {lineOf(1, nasty, "a b.txt", 0, 1, 10, 2), lineOf(2, "", "p\nq", 7), lineOf(3, "\\x20", "x", 1),
                   lineOf(9, " ", "x", 2)};
    PartialSample second;
    second.probability = "0.25";
    second.covers = {"run 00ff"};
    second.seen = 10;
    // Both lines share key 0, and the second line's text is a lone CR, which must survive even
    // though raw CRs never appear in the text.
    second.lines = {lineOf(0, "kept"), lineOf(0, "\r")};

    // Two partials are simply appended, so read must find where the first one's end line stops and
    // the next one begins.
    const std::string text = PartialText::write(first) + PartialText::write(second);
    // No NUL or CR may appear in the written text at all; they must be escaped.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<PartialSample> read = PartialText::read(text);
    ASSERT_EQ(read.size(), 2u);
    // Comparing written forms checks every field at once, including the defaults the second sample
    // leaves unset.
    EXPECT_EQ(PartialText::write(read[0]), PartialText::write(first));
    EXPECT_EQ(PartialText::write(read[1]), PartialText::write(second));
    EXPECT_EQ(read[0].lines[0].text, nasty);
    EXPECT_EQ(read[0].lines[0].from, 10u);
    EXPECT_EQ(read[0].lines[1].path, "p\nq");
    EXPECT_EQ(read[0].headerText, first.headerText);
    EXPECT_EQ(read[1].lines[1].text, "\r");
}

TEST(PartialTextTest, DamagedOrForeignTextIsRefusedWithTheReason)
{
    PartialSample sample;
    sample.count = 2;
    sample.splitParts = 2;
    sample.splitBytes = 100;
    sample.splitFiles = 1;
    sample.covers = {"split 0"};
    sample.seen = 2;
    sample.lines = {lineOf(5, "alpha"), lineOf(9, "beta")};
    // good is the valid partial that each damaged case below is derived from.
    const std::string good = PartialText::write(sample);
    // Well sealed, but naming ranges a merge cannot place.
    const auto withCover = [&](std::string cover, std::uint64_t parts) {
        PartialSample odd = sample;
        odd.splitParts = parts;
        odd.covers = {std::move(cover)};
        return PartialText::write(odd);
    };
    std::string changed = good;
    // Changes one byte of a record without resealing, so only the checksum can catch it.
    changed[changed.find("alpha")] = 'A';
    std::string other = good;
    // The first " 1 " in the text is the version field; bumping it must be refused as an unknown
    // version, not as damage.
    other.replace(other.find(" 1 "), 3, " 2 ");
    const struct
    {
        std::string text;
        std::string reason;
    } cases[] = {
        {good.substr(0, good.size() - 1), "cut short"},
        {good.substr(0, good.find("end")), "cut short"},
        {changed, "checksum"},
        {other, "version 2"},
        {"hello\n", "not a kestrand partial"},
        {"", "no partial"},
        {good + "line 0000 =x\n", "not a kestrand partial"},
        {withCover("split x", 2), "'x' is not a number"},
        {withCover("split 18446744073709551616", 2), "is not a number"},
        {withCover("split 2", 2), "it names range 2 of a split into 2"},
        {withCover("split 0", 0), "it names range 0 of a split into 0"},
        {withCover("partition -1", 0), "'-1' is not a number"},
    };
    // Each case must throw. A return means the damage was accepted, and the message must contain
    // the expected reason.
    for (const auto &c : cases) {
        try {
            PartialText::read(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error &refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.reason), std::string::npos) << refusal.what();
        }
    }
}

namespace {

// One partial's text with its end line made right again, so that a change reaches the parser behind the checksum.
std::string resealed(const std::string &text)
{
    // The seal is the last "end " line, and everything before it is what gets hashed and counted.
    const std::size_t end = text.rfind("end ");
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a, as the format has it
    for (const char c : text.substr(0, end))
        hash = (hash ^ std::uint8_t(c)) * 0x100000001b3ULL;
    // The record count is the number of newline-ended lines before the end line, less one.
    const std::size_t records = std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n')) - 1;
    char sum[17];
    // The hash is written as exactly 16 lowercase hex digits with leading zeros; the buffer has 17
    // bytes to leave room for the terminator.
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(hash));
    return text.substr(0, end) + "end " + std::to_string(records) + " " + sum + "\n";
}

} // namespace

// Partials by a field carry their kind, the field (numbered or named), its delimiter, --csv and the key hash's
// seed; a group's or key's value comes back with any bytes. A marker that is none of the kinds is refused.
TEST(PartialTextTest, PartialsByAFieldComeBackWithTheirKindAndValues)
{
    // Grouped by a named field that contains a space, with a delimiter and --csv; the first line's
    // group value holds a newline taken from a quoted CSV field.
    PartialSample grouped;
    grouped.kind = PartialSample::Kind::GroupBy;
    grouped.field = "home town";
    grouped.fieldNamed = true;
    grouped.delimiter = ',';
    grouped.csv = true;
    grouped.count = 2;
    grouped.withSource = true;
    grouped.covers = {"partition 4"};
    grouped.seen = 3;
    grouped.lines = {lineOf(5, "x,\"a\nb\"", "f.csv", 2), lineOf(9, "y,a b", "f.csv", 4)};
    grouped.lines[0].value = "a\nb";
    grouped.lines[1].value = "a b";
    PartialSample weighted;
    weighted.kind = PartialSample::Kind::Weight;
    weighted.field = "3";
    weighted.count = 1;
    weighted.covers = {"split 0"};
    weighted.splitParts = 1;
    weighted.seen = 1;
    // For a weight partial the line's key is a raw 64-bit value, and the test only checks that it
    // comes back bit for bit.
    weighted.lines = {lineOf(0x3ff0000000000000ULL, "w\t1")};
    PartialSample keyed;
    keyed.kind = PartialSample::Kind::Key;
    keyed.field = "1";
    keyed.probability = "0.5";
    // Only partials by key carry a hash seed; the damage case below adds one to a weight partial
    // and expects a refusal.
    keyed.hashSeed = 77;
    keyed.covers = {"run 01"};
    keyed.seen = 1;
    keyed.lines = {lineOf(0xabc, "k")};
    keyed.lines[0].value = "k";

    const std::string text = PartialText::write(grouped) + PartialText::write(weighted) + PartialText::write(keyed);
    const std::vector<PartialSample> read = PartialText::read(text);
    ASSERT_EQ(read.size(), 3u);
    // All three kinds are concatenated, and writing them again must rebuild the whole text byte
    // for byte.
    EXPECT_EQ(PartialText::write(read[0]) + PartialText::write(read[1]) + PartialText::write(read[2]), text);
    EXPECT_EQ(read[0].kind, PartialSample::Kind::GroupBy);
    EXPECT_EQ(read[0].field, "home town");
    EXPECT_EQ(read[0].delimiter, ',');
    EXPECT_EQ(read[0].lines[0].value, "a\nb");
    EXPECT_EQ(read[1].kind, PartialSample::Kind::Weight);
    EXPECT_EQ(read[1].lines[0].key, 0x3ff0000000000000ULL);
    EXPECT_EQ(read[2].hashSeed, 77u);
    EXPECT_EQ(read[2].lines[0].key, 0xabcu);

    const std::string one = PartialText::write(weighted);
    const struct
    {
        std::string from;
        std::string to;
        std::string reason;
    } damage[] = {
        {"by=weight", "by=mode", "by 'mode' is none of group, weight and key"},
        {"field=3", "field=0", "fields are numbered from 1"},
        {"delimiter=09", "delimiter=9", "delimiter is not two hex digits"},
        {"hash-seed=0", "hash-seed=5", "a hash seed belongs to partials by key"},
        {" by=weight", " kind=weight", "lacks by"},
    };
    for (const auto &d : damage) {
        std::string changed = one;
        changed.replace(changed.find(d.from), d.from.size(), d.to);
        try {
            PartialText::read(resealed(changed));
            ADD_FAILURE() << "accepted: " << changed;
        } catch (const std::runtime_error &refusal) {
            EXPECT_NE(std::string(refusal.what()).find(d.reason), std::string::npos) << refusal.what();
        }
    }
}
