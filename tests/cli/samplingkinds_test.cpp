/*
 * Runs the pick tool as a child process against small CSV files that SetUp writes into a fresh
 * temporary folder, and checks its exit code, standard output and standard error. The tests cover
 * option combinations rejected as usage errors, a count of zero and counts past any integer, a
 * header written once across files, endless draws with replacement ended by a closed pipe, and
 * picks from a 60000-line file that must match their line numbers. Every run goes through pick,
 * which passes the fixture folder, so bare names like a.csv refer to these files.
 */
#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Outcome = PickProcess::Outcome;

class SamplingKindsTest : public testing::Test
{
protected:
    Outcome pick(const std::vector<std::string> &arguments)
    {
        return PickProcess::run(arguments, {.folder = folder.path()});
    }

    TempFolder folder;
    // a.csv and b.csv share the header "name,n", while c.csv starts with "title,n", so c.csv is
    // the case of a header that differs.
    void SetUp() override
    {
        folder.write("a.csv", "name,n\nann,1\nbob,2\n");
        folder.write("b.csv", "name,n\ncid,3\n");
        folder.write("c.csv", "title,n\ndee,4\n");
    }
};

} // namespace

TEST_F(SamplingKindsTest, NonsenseCombinationsAreUsageErrorsThatSayWhy)
{
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--prob", "0.5", "-n", "3", "a.csv"}, "--prob keeps each line or word by its probability; -n does not apply"},
        {{"--prob", "0.5", "-r", "a.csv"}, "--prob keeps each line or word at most once; -r does not apply"},
        {{"-r", "-n", "2", "--in-order", "a.csv"}, "sorted into input order the draws would no longer be independent"},
        {{"-r", "a.csv"}, "-r without -n draws without end over all files' lines: it needs -m line-all"},
        {{"-r", "-n", "2", "-m", "line-all", "--split", "0/2", "a.csv"}, "-r and --in-order do not apply"},
        {{"--prob", "1.5", "a.csv"}, "--prob takes a probability above 0 and at most 1: '1.5'"},
        {{"--prob", "x", "a.csv"}, "--prob takes a probability above 0 and at most 1: 'x'"},
        {{"-n", "-1", "a.csv"}, "the count must be a whole number: '-1'"},
        {{"--in-order=yes", "a.csv"}, "option --in-order takes no value"},
    };
    // Each rejected combination must exit with 2, name its reason somewhere in standard error and
    // write nothing to standard output.
    for (const auto &c : cases) {
        const Outcome outcome = pick(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

// -n 0 picks nothing and succeeds; a count past the largest number takes every line.
TEST_F(SamplingKindsTest, CountZeroGivesNothingAndAHugeCountEverything)
{
    const Outcome none = pick({"-n", "0", "a.csv", "b.csv"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, "");
    for (const std::string mode : {"line-each", "line-all"}) {
        // The count has 23 digits, past the range of a 64-bit unsigned integer, yet it must take
        // every line rather than fail; without --header each file's first line is an ordinary
        // line.
        const Outcome all = pick({"-m", mode, "-n", "99999999999999999999999", "--in-order", "a.csv", "b.csv"});
        EXPECT_EQ(all.exitCode, 0) << all.err;
        EXPECT_EQ(all.out, "name,n\nann,1\nbob,2\nname,n\ncid,3\n") << mode;
    }
}

// The header comes first, once: a CSV header record, unprefixed beside sources; a file whose header differs is
// reported and still read.
TEST_F(SamplingKindsTest, TheHeaderComesFirstOnceInEveryFormat)
{
    const struct
    {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{"-m", "line-all", "-n", "5", "--in-order"}, "name,n\nann,1\nbob,2\ncid,3\n"},
        {{"-n", "5", "--in-order", "--with-source"}, "name,n\na.csv:2:ann,1\na.csv:3:bob,2\nb.csv:2:cid,3\n"},
        {{"--prob", "1", "--format", "csv", "--with-source"},
         "\"name,n\"\r\na.csv,2,\"ann,1\"\r\na.csv,3,\"bob,2\"\r\nb.csv,2,\"cid,3\"\r\n"},
        {{"-m", "word-each", "-n", "9", "--in-order", "--skip-empty"}, "name,n\nann,1\nbob,2\ncid,3\n"},
    };
    for (const auto &c : cases) {
        // Every case shares --header and -s 1 and reads a.csv then b.csv, so only the options
        // differ and b.csv's repeated header must be dropped.
        std::vector<std::string> arguments = {"--header", "-s", "1"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"a.csv", "b.csv"});
        const Outcome outcome = pick(arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << testing::PrintToString(c.options);
    }
    // c.csv's "title,n" differs from a.csv's "name,n": the run exits with 1 and reports it, but
    // dee,4 is still written, and only c.csv's header line is left out.
    const Outcome differs = pick({"--header", "--prob", "1", "a.csv", "c.csv"});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_EQ(differs.err, "kestrand-pick: c.csv: header differs from a.csv's\n");
    EXPECT_EQ(differs.out, "name,n\nann,1\nbob,2\ndee,4\n");
}

// Without -n, -r draws until the reader goes away, and a closed pipe ends it without a word.
TEST_F(SamplingKindsTest, EndlessRepeatsStopQuietlyWhenThePipeCloses)
{
    // Exit code and standard error belong to the whole pipeline, so an empty err shows the tool
    // said nothing when head closed the pipe; sort -u leaves each of the four distinct lines once,
    // with both headers collapsed into one "name,n".
    const Outcome piped =
        PickProcess::runShell("\"$1\" -m line-all -r a.csv b.csv | head -n 1000 | sort -u", {.folder = folder.path()});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, "ann,1\nbob,2\ncid,3\nname,n\n");
}

// K picks of a file larger than a read buffer are located after counting: each row is the line its number says,
// across block borders, with CR LF ends and lines too long to be held, and all lines in input order are the file.
TEST_F(SamplingKindsTest, ManyPicksOfALargeFileAreTheLinesTheirNumbersSay)
{
    std::vector<std::string> lines;
    std::string text;
    for (int i = 1; i <= 60000; ++i) {
        lines.push_back("line " + std::to_string(i) + std::string(std::size_t(i % 13 == 0 ? 5000 : i % 29), '.'));
        // Every seventh line ends in CR LF, yet lines[] holds no CR, so a matching row shows that
        // the CR was dropped.
        text += lines.back() + (i % 7 == 0 ? "\r\n" : "\n");
    }
    folder.write("large.txt", text);
    const Outcome picked = pick({"-s", "9", "-n", "5000", "--with-source", "large.txt"});
    ASSERT_EQ(picked.exitCode, 0) << picked.err;
    int rows = 0;
    for (std::size_t at = 0, end; (end = picked.out.find('\n', at)) != std::string::npos; at = end + 1, ++rows) {
        const std::string row = picked.out.substr(at, end - at);
        const std::size_t colon = row.find(':', 10);
        ASSERT_EQ(row.substr(colon + 1), lines[std::size_t(std::stoi(row.substr(10, colon - 10))) - 1]) << row;
    }
    EXPECT_EQ(rows, 5000);
    std::string expected;
    for (const std::string &line : lines)
        expected += line + "\n";
    // With --in-order and a count above the 60000 lines, the output must be the whole file with LF
    // endings only.
    EXPECT_EQ(pick({"-n", "99999999999999999999", "--in-order", "large.txt"}).out, expected);
    EXPECT_EQ(pick({"--prob", "1", "large.txt"}).out, expected) << "kept lines go out a part at a time";
}

TEST_F(SamplingKindsTest, HelpNamesTheSamplingKinds)
{
    const std::string help = pick({"--help"}).out;
    for (const std::string mention : {"-r, --repeat", "--prob P", "--in-order", "--header"})
        EXPECT_NE(help.find(mention), std::string::npos) << mention;
}
