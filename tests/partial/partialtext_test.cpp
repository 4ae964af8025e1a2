#include "partial/partialtext.h"
#include "support/partiallines.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

// Lines of any bytes come back from the stored text as they were, several partials concatenated in one text.
TEST(PartialTextTest, AnyBytesComeBackAndConcatenatedPartialsReadApart)
{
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
    first.headerText = "name,value\\x41";
    first.headerPath = "dir with space/h.csv";
    first.ranges = {{1, "a b.txt", {10, 20}, 3}};
    const std::string nasty = std::string("tab\there CR\r LF\n NUL") + '\0' + " \xff\xfe bad, caf\xc3\xa9 \\ \x7f";
    first.lines = {lineOf(1, nasty, "a b.txt", 0, 1, 10, 2), lineOf(2, "", "p\nq", 7), lineOf(3, "\\x20", "x", 1),
                   lineOf(9, " ", "x", 2)};
    PartialSample second;
    second.probability = "0.25";
    second.covers = {"run 00ff"};
    second.seen = 10;
    second.lines = {lineOf(0, "kept"), lineOf(0, "\r")};

    const std::string text = PartialText::write(first) + PartialText::write(second);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<PartialSample> read = PartialText::read(text);
    ASSERT_EQ(read.size(), 2u);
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
    const std::string good = PartialText::write(sample);
    // Well sealed, but naming ranges a merge cannot place.
    const auto withCover = [&](std::string cover, std::uint64_t parts) {
        PartialSample odd = sample;
        odd.splitParts = parts;
        odd.covers = {std::move(cover)};
        return PartialText::write(odd);
    };
    std::string changed = good;
    changed[changed.find("alpha")] = 'A';
    std::string other = good;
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
    for (const auto &c : cases) {
        try {
            PartialText::read(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error &refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.reason), std::string::npos) << refusal.what();
        }
    }
}
