#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = PickProcess::Outcome;

std::vector<std::string> sortedLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Lines NAME1 to NAMEcount.
std::string numbered(const std::string &name, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += name + std::to_string(i) + "\n";
    return text;
}

class WholeShuffleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder.write("a.txt", numbered("a", 40));
        // CR LF ends, an empty line, and no line break at the end.
        folder.write("b.txt", "b1\r\n\nb3\r\nb4");
        folder.write("c.txt", numbered("c", 55));
        everyLine = sortedLines(numbered("a", 40) + "b1\n\nb3\nb4\n" + numbered("c", 55));
    }
    Outcome pick(const std::vector<std::string> &arguments, const std::string &input = {})
    {
        return PickProcess::run(arguments, {.folder = folder.path(), .input = input});
    }

    TempFolder folder;
    std::vector<std::string> everyLine; // of a.txt, b.txt and c.txt: 99 lines
};

} // namespace

// A count at or above the line count writes every line exactly once: from regular files through their counts,
// and with a stream among them, drawn as it is read (a few picks) or copied to a temporary file first (many).
TEST_F(WholeShuffleTest, WritesEveryLineExactlyOnce)
{
    const std::string b = "b1\r\n\nb3\r\nb4";
    const struct
    {
        std::vector<std::string> arguments;
        std::string input;
    } cases[] = {
        {{"-m", "line-all", "-n", "99", "a.txt", "b.txt", "c.txt"}, ""},
        {{"-m", "line-all", "-n", "100", "a.txt", "b.txt", "c.txt"}, ""},
        {{"-m", "line-all", "-n", "1000000", "a.txt", "b.txt", "c.txt"}, ""},
        {{"-m", "line-all", "-n", "1000000", "--no-index", "a.txt", "b.txt", "c.txt"}, ""},
        {{"-m", "line-all", "-n", "1000", "a.txt", "-", "c.txt"}, b},
        {{"-m", "line-all", "-n", "1000000", "a.txt", "-", "c.txt"}, b},
        {{"-m", "line-all", "-n", "1000000", "-"}, numbered("a", 40) + b + "\n" + numbered("c", 55)},
        {{"-m", "line-all", "-n", "99999999999999999999999", "a.txt", "b.txt", "c.txt"}, ""},
    };
    for (const auto &c : cases) {
        std::string name;
        for (const std::string &argument : c.arguments)
            name += argument + " ";
        const Outcome outcome = pick(c.arguments, c.input);
        ASSERT_EQ(outcome.exitCode, 0) << name << outcome.err;
        EXPECT_EQ(sortedLines(outcome.out), everyLine) << name;
    }
}

// A file of more lines than a whole shuffle holds at once is written through its index all the same, in each
// file's mode and in the all-files mode; the same text through a pipe is copied to a temporary file and shuffled
// the same way, byte for byte.
TEST_F(WholeShuffleTest, ShufflesAFileOfManyLinesThroughItsIndex)
{
    const std::string text = numbered("line ", 70000);
    folder.write("many.txt", text);
    for (const std::string mode : {"line-each", "line-all"}) {
        const Outcome outcome = pick({"-m", mode, "-n", "70000", "-s", "5", "many.txt"});
        ASSERT_EQ(outcome.exitCode, 0) << mode << outcome.err;
        EXPECT_EQ(sortedLines(outcome.out), sortedLines(text)) << mode;
        EXPECT_NE(outcome.out, text) << mode;
        EXPECT_EQ(pick({"-m", mode, "-n", "70000", "-s", "5", "-"}, text).out, outcome.out) << mode;
        // So small a file is shuffled in memory: no temporary folder is needed.
        const Outcome withoutTemporary = PickProcess::run({"-m", mode, "-n", "70000", "-s", "5", "many.txt"},
                                                          {.folder = folder.path(), .environment = {"TMPDIR=/nonexistent"}});
        EXPECT_EQ(withoutTemporary.exitCode, 0) << mode << withoutTemporary.err;
        EXPECT_EQ(withoutTemporary.out, outcome.out) << mode;
        const Outcome inOrder = pick({"-m", mode, "-n", "80000", "--in-order", "many.txt"});
        EXPECT_EQ(inOrder.out, text) << mode;
    }
}

// K picks out of all files through the saved counts are the picks a run reading every file through makes with the
// same seed, byte for byte: fewer picks than lines, as many, more, in input order, with sources, and with a
// stream among the files.
TEST_F(WholeShuffleTest, CountedPicksAreThoseOfAReadThrough)
{
    const std::vector<std::vector<std::string>> kinds = {
        {"-n", "2"},  {"-n", "30"},          {"-n", "98"},          {"-n", "99"},
        {"-n", "500"}, {"-n", "1000000"},     {"-n", "30", "--in-order"}, {"-n", "1000000", "--with-source"},
    };
    for (const auto &kind : kinds) {
        for (const std::string seed : {"1", "8", "21"}) {
            for (const bool stream : {false, true}) {
                std::vector<std::string> arguments = {"-m", "line-all", "-s", seed};
                arguments.insert(arguments.end(), kind.begin(), kind.end());
                const std::vector<std::string> files = {"a.txt", stream ? "-" : "b.txt", "c.txt"};
                const std::string input = stream ? "b1\r\n\nb3\r\nb4" : "";
                std::string name;
                for (const std::string &argument : arguments)
                    name += argument + " ";
                std::vector<std::string> indexed = arguments;
                indexed.insert(indexed.end(), files.begin(), files.end());
                std::vector<std::string> readThrough = arguments;
                readThrough.push_back("--no-index");
                readThrough.insert(readThrough.end(), files.begin(), files.end());
                // Twice through the index: once counting, once by the saved counts.
                for (int run = 0; run < 2; ++run) {
                    const Outcome counted = pick(indexed, input);
                    const Outcome read = pick(readThrough, input);
                    ASSERT_EQ(counted.exitCode, 0) << name << counted.err;
                    EXPECT_EQ(counted.out, read.out) << name << (stream ? "with a stream" : "");
                }
            }
        }
    }
}

// Draws with replacement without a count start writing at once and end when the output closes.
TEST_F(WholeShuffleTest, EndlessRepeatsWriteAtOnceUntilTheOutputCloses)
{
    const Outcome outcome =
        PickProcess::runShell("\"$1\" -r -m line-all a.txt b.txt c.txt | head -n 5000", {.folder = folder.path()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::vector<std::string> rows = sortedLines(outcome.out);
    ASSERT_EQ(rows.size(), 5000u);
    for (const std::string &row : rows)
        EXPECT_TRUE(std::binary_search(everyLine.begin(), everyLine.end(), row)) << row;
    // 99 lines drawn 5000 times: every one comes.
    std::vector<std::string> distinct = rows;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), everyLine.size());
}

// A stream drawn from with replacement is copied aside first, so its lines can be drawn again.
TEST_F(WholeShuffleTest, RepeatsDrawFromAStreamAmongFiles)
{
    const Outcome outcome = pick({"-r", "-n", "3000", "-m", "line-all", "a.txt", "-", "c.txt"}, "b1\r\n\nb3\r\nb4");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::vector<std::string> rows = sortedLines(outcome.out);
    ASSERT_EQ(rows.size(), 3000u);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, everyLine);
}
