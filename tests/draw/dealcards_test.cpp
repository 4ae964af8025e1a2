/*
 * Checks that DealCards::addFile on an InputFile gives the same cards as adding, one at a time,
 * the lines TextFileReader::readFileLines returns for that file. It also checks that a
 * gzip-compressed file gives the cards of its plain lines.
 */
#include "draw/dealcards.h"
#include "fakes/tempfolder.h"
#include "input/inputfile.h"
#include "text/textfilereader.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::uint64_t> cardsOf(const std::vector<std::string> &lines)
{
    DealCards cards;
    for (const std::string &line : lines)
        cards.add(line);
    return cards.take();
}

} // namespace

// A file's cards are those of its lines as the line modes read them, whatever the line breaks, however the lines
// fall across reads, compressed or not.
TEST(DealCards, OfAFileAreThoseOfItsLines)
{
    TempFolder temp;
    const std::string longLine(300 * 1024, 'x');
    // The texts mix LF, CRLF and lone CR breaks, blank lines, a missing final break and repeated
    // lines, and end with three 300 KiB lines joined by different breaks. Both paths must split
    // each of them the same way.
    const std::vector<std::string> texts = {
        "",   "a",        "a\n",        "a\r\n",        "a\r",
        "\n", "a\n\nb\r", "a\rb\n\r\n", "same\nsame\n", longLine + "\r\n" + longLine + "\nend" + longLine,
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string path = temp.write("text" + std::to_string(i), texts[i]);
        DealCards expected;
        const EntryList lines = TextFileReader::readFileLines(path);
        for (std::size_t k = 0; k < lines.size(); ++k)
            expected.add(lines.at(k));
        InputFile file(path);
        DealCards read;
        ASSERT_TRUE(read.addFile(file));
        EXPECT_EQ(read.take(), expected.take()) << "text " << i;
    }
    const std::string plain = temp.write("packed", "one\r\ntwo\nthree");
    // gzip must be on the path and succeed. It replaces the file with one named by adding .gz,
    // which is the path InputFile opens next.
    ASSERT_EQ(std::system(("gzip '" + plain + "'").c_str()), 0);
    InputFile packed(plain + ".gz");
    DealCards read;
    ASSERT_TRUE(read.addFile(packed));
    EXPECT_EQ(read.take(), cardsOf({"one", "two", "three"}));
}
