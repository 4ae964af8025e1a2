/*
 * Runs kestrand-pick as a separate process against small table files and checks its exit code,
 * standard output and standard error for sampling by fields: grouping, weights, whole keys and
 * percentage counts. Before each test the fixture writes three files into a fresh temporary
 * folder. pick runs the program with that folder as its place to work and with optional standard
 * input. Most tests are tables of arguments and expected results walked by one loop, so a new case
 * needs only a new row.
 */
#include "fakes/tempfolder.h"
#include "support/outputlines.h"
#include "support/pickprocess.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

using Outcome = PickProcess::Outcome;

// Fixture whose fresh folder holds sales.tsv, bad.tsv and people.csv, so file names in arguments
// resolve there.
class FieldSamplingTest : public testing::Test
{
protected:
    // Every run gets the fixture's folder; input feeds standard input and matters only to cases
    // that read "-".
    Outcome pick(const std::vector<std::string> &arguments, const std::string &input = {})
    {
        return PickProcess::run(arguments, {.folder = folder.path(), .input = input});
    }

    TempFolder folder;
    void SetUp() override
    {
        // Header and five rows. The amounts cover a whole number, 0, a decimal and an exponent
        // form, so --weight must read all of them. The row north 3 0 has weight 0 and is never
        // drawn.
        folder.write("sales.tsv", "region\tid\tamount\n"
                                  "north\t1\t10\n"
                                  "south\t2\t5\n"
                                  "north\t3\t0\n"
                                  "east\t4\t2.5\n"
                                  "south\t5\t1e2\n");
        // Rows 2 to 6 each fail a different way: not a number, negative, one field only, nan and
        // inf. Only east 6 3 has a usable weight, so the run reports "5 lines in all took no
        // part".
        folder.write("bad.tsv", "region\tid\tamount\n"
                                "north\t1\tx\n"
                                "south\t2\t-1\n"
                                "west\n"
                                "east\t4\tnan\n"
                                "east\t5\tinf\n"
                                "east\t6\t3\n");
        folder.write("people.csv", "name,city\n"
                                   "\"Lee, Ann\",Oslo\n"
                                   "\"Bo\nsecond line\",Rome\n"
                                   "Cy,Oslo\n");
    }
};

} // namespace

// Each wrong option or line is refused with a message that says what is wrong: usage errors exit 2 and write
// nothing, lines that cannot take part are named FILE:LINE and the run goes on to exit 1.
TEST_F(FieldSamplingTest, WrongOptionsAndLinesAreRefusedWithAClearMessage)
{
    // Each row holds arguments, the expected exit code, and a piece of text that standard error
    // must contain.
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
        // Matched with find, so a row may give only the start of a longer message, as the "5 lines
        // in all" row does.
        std::string message;
    } cases[] = {
        {{"--group-by", "4", "sales.tsv"}, 1, "kestrand-pick: sales.tsv:1: no field 4 (the line has 3 fields)"},
        {{"--weight", "3", "--header", "bad.tsv"}, 1, "bad.tsv:2: the weight 'x' is not a number"},
        {{"--weight", "3", "--header", "bad.tsv"}, 1, "bad.tsv:3: the weight '-1' is below 0"},
        {{"--weight", "3", "--header", "bad.tsv"}, 1, "bad.tsv:4: no field 3 (the line has 1 field)"},
        {{"--weight", "3", "--header", "bad.tsv"}, 1, "bad.tsv: 5 lines in all took no part (the first 3 are"},
        {{"--weight", "amount", "--header", "-n", "9", "-m", "line-all", "-"},
         1,
         "-:2: the weight 'nan' is not a finite number"},
        {{"--group-by", "nosuch", "--header", "sales.tsv"}, 1, "sales.tsv: the header names no field 'nosuch'"},
        {{"-d", "ab", "--group-by", "1", "sales.tsv"}, 2, "-d takes one byte"},
        {{"--group-by", "region", "sales.tsv"}, 2, "field names come from a header, so give --header"},
        {{"--key", "1", "--weight", "3", "sales.tsv"}, 2, "--key and --weight sample in different ways"},
        {{"--group-by", "0", "sales.tsv"}, 2, "--group-by takes a field numbered from 1: '0'"},
        {{"-n", "101%", "sales.tsv"}, 2, "-n P% takes a percentage from 0 to 100 with at most 9 decimals: '101%'"},
        {{"-m", "word-all", "--group-by", "1", "sales.tsv"}, 2, "--group-by samples lines: use -m line-each or"},
        {{"-m", "line-all", "--csv", "--split", "0/2", "people.csv"}, 2, "--split does not go with --csv"},
        {{"--csv", "-n", "2", "people.csv"},
         2,
         "--csv tells how lines split into fields; it goes with --group-by, --weight or --key"},
        {{"-d", ";", "-n", "2", "sales.tsv"},
         2,
         "-d tells how lines split into fields; it goes with --group-by, --weight or --key"},
        {{"--delimiter", "\\t", "-n", "50%", "sales.tsv"}, 2, "-d tells how lines split into fields"},
        {{"-m", "line-all", "-n", "10%", "--partial", "sales.tsv"}, 2, "-n P% takes round(N * P / 100) of all N"},
    };
    const std::string standardInput = "region\tid\tamount\nnorth\t1\tnan\n";
    for (const auto &c : cases) {
        const Outcome outcome = pick(c.arguments, standardInput);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.message << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // Usage errors (exit 2) must write nothing to standard output. Exit 1 runs may still print
        // the lines that could take part.
        if (c.exitCode == 2)
            EXPECT_EQ(outcome.out, "") << c.message;
    }
}

// The lines that can take part still do: only those with a usable weight are drawn, weight 0 never.
TEST_F(FieldSamplingTest, LinesThatCannotTakePartLeaveTheOthersDrawn)
{
    // -n 9 asks for more lines than exist. Only the header and the one usable row come out, and
    // exit is still 1 because other lines failed.
    const Outcome outcome = pick({"--weight", "3", "--header", "-n", "9", "--in-order", "bad.tsv"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "region\tid\tamount\neast\t6\t3\n");
    // Weight 0 is valid input, so the run exits 0. Its row is simply never drawn, even though -n 9
    // exceeds the five rows.
    const Outcome zero = pick({"--weight", "amount", "--header", "-n", "9", "--in-order", "sales.tsv"});
    EXPECT_EQ(zero.exitCode, 0) << zero.err;
    EXPECT_EQ(zero.out, "region\tid\tamount\nnorth\t1\t10\nsouth\t2\t5\neast\t4\t2.5\nsouth\t5\t1e2\n");
}

// Groups come in the order of their first lines, with every format, sources and the header; line-each groups each
// file on its own, line-all all files as one table.
TEST_F(FieldSamplingTest, GroupsComeInTheOrderOfTheirFirstLines)
{
    // Adds a new group, west, and a north row that comes after every group in sales.tsv.
    folder.write("more.tsv", "region\tid\tamount\nwest\t6\t1\nnorth\t7\t1\n");
    const struct
    {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"--group-by", "region", "--header", "-n", "5", "--in-order", "-m", "line-all", "sales.tsv", "more.tsv"},
         "region\tid\tamount\nnorth\t1\t10\nnorth\t3\t0\nnorth\t7\t1\nsouth\t2\t5\nsouth\t5\t1e2\neast\t4\t2.5\n"
         "west\t6\t1\n"},
        {{"--group-by", "1", "--header", "-n", "5", "--in-order", "--with-source", "sales.tsv", "more.tsv"},
         "region\tid\tamount\nsales.tsv:2:north\t1\t10\nsales.tsv:4:north\t3\t0\nsales.tsv:3:south\t2\t5\n"
         "sales.tsv:6:south\t5\t1e2\nsales.tsv:5:east\t4\t2.5\nmore.tsv:2:west\t6\t1\nmore.tsv:3:north\t7\t1\n"},
        {{"--csv", "--group-by", "city", "--header", "-n", "5", "--in-order", "--format", "csv", "--with-source",
          "people.csv"},
         "\"name,city\"\r\npeople.csv,2,\"\"\"Lee, Ann\"\",Oslo\"\r\npeople.csv,5,\"Cy,Oslo\"\r\n"
         "people.csv,3,\"\"\"Bo\nsecond line\"\",Rome\"\r\n"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = pick(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out);
    }
    // K = 1: one line of each group, groups in order.
    for (int seed = 1; seed <= 20; ++seed) {
        const Outcome one = pick(
            {"--group-by", "1", "--header", "-m", "line-all", "-s", std::to_string(seed), "sales.tsv", "more.tsv"});
        std::string regions;
        // Keeps the first field only, so the result lists the header name followed by one region
        // per group.
        for (const std::string &line : outputLines(one.out))
            regions += line.substr(0, line.find('\t')) + " ";
        EXPECT_EQ(regions, "region north south east west ") << seed;
    }
}

// A key's lines are kept all or none, and the same keys in every file and every run for the same seed.
TEST_F(FieldSamplingTest, KeysAreKeptWholeAndAlikeAcrossFilesAndRuns)
{
    std::string first;
    std::string second;
    // user0 to user99 each appear four times in both files. In buys.tsv this holds because 7 and
    // 100 share no factor, so (i * 7) % 100 reaches every residue four times over 400 lines.
    for (int i = 0; i < 400; ++i) {
        first += "user" + std::to_string(i % 100) + "\tvisit" + std::to_string(i) + "\n";
        second += "user" + std::to_string((i * 7) % 100) + "\tbuy" + std::to_string(i) + "\n";
    }
    folder.write("visits.tsv", first);
    folder.write("buys.tsv", second);
    // The same seed is used on both files in one run, and on buys.tsv alone in line-all mode.
    // Matching keys across the two shows that a key's fate rests on key and seed, not on file or
    // mode.
    const Outcome one = pick({"--key", "1", "--prob", "0.3", "-s", "5", "visits.tsv", "buys.tsv"});
    const Outcome other = pick({"--key", "1", "--prob", "0.3", "-s", "5", "-m", "line-all", "buys.tsv"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    std::map<std::string, int> visits;
    std::set<std::string> buyers;
    std::set<std::string> buyersAlone;
    for (const std::string &line : outputLines(one.out)) {
        const std::string key = line.substr(0, line.find('\t'));
        // Lines from visits.tsv are told apart by the word visit in their second field.
        if (line.find("visit") != std::string::npos)
            ++visits[key];
        else
            buyers.insert(key);
    }
    for (const std::string &line : outputLines(other.out))
        buyersAlone.insert(line.substr(0, line.find('\t')));
    // These are loose bounds around the 30 of 100 keys expected at probability 0.3.
    EXPECT_GT(visits.size(), 10u);
    EXPECT_LT(visits.size(), 60u);
    for (const auto &[key, count] : visits)
        EXPECT_EQ(count, 4) << key; // every user has four visits
    std::set<std::string> visitors;
    for (const auto &[key, count] : visits)
        visitors.insert(key);
    // Within one run, the keys kept from buys.tsv are exactly those kept from visits.tsv.
    EXPECT_EQ(buyers, visitors);
    EXPECT_EQ(buyersAlone, visitors);
    // -n K keys: exactly K distinct keys, all their lines.
    const Outcome three = pick({"--key", "1", "-n", "3", "-m", "line-all", "visits.tsv"});
    std::map<std::string, int> keys;
    for (const std::string &line : outputLines(three.out))
        ++keys[line.substr(0, line.find('\t'))];
    EXPECT_EQ(keys.size(), 3u);
    for (const auto &[key, count] : keys)
        EXPECT_EQ(count, 4) << key;
}

// -n P% takes round(N * P / 100) distinct lines of a file or a stream; -n 0% none.
TEST_F(FieldSamplingTest, APercentageTakesThatShareOfTheLines)
{
    // Ten one-number lines, also given as standard input to cases that read "-".
    std::string numbers;
    for (int i = 1; i <= 10; ++i)
        numbers += std::to_string(i) + "\n";
    folder.write("ten.txt", numbers);
    const struct
    {
        std::vector<std::string> arguments;
        std::size_t rows;
    } cases[] = {
        {{"-n", "25%", "ten.txt"}, 3}, // 2.5 rounds up
        {{"-n", "24.9%", "ten.txt"}, 2},
        {{"-n", "100%", "-"}, 10},
        {{"-n", "0%", "ten.txt"}, 0},
        {{"-n", "50%", "ten.txt", "ten.txt"}, 10}, // five of each file
        {{"-n", "33.3%", "-m", "line-all", "ten.txt", "-"}, 7},
        {{"-n", "50%", "--header", "ten.txt"}, 6},                       // the header and 5 of the 9 other lines
        {{"-n", "20%", "-m", "line-all", "-", "ten.txt", "ten.txt"}, 6}, // a stream before counted files
    };
    for (const auto &c : cases) {
        const Outcome outcome = pick(c.arguments, numbers);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        const std::vector<std::string> rows = outputLines(outcome.out);
        // arguments[1] is the -n value, which names the failing row.
        EXPECT_EQ(rows.size(), c.rows) << c.arguments[1];
        // Only rows with a single source can demand distinct lines. Two copies of ten.txt repeat
        // every line.
        if (c.arguments.size() == 3)
            EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size()) << c.arguments[1];
    }
    // 100% in input order must give back the file unchanged.
    const Outcome ordered = pick({"-n", "100%", "--in-order", "ten.txt"});
    EXPECT_EQ(ordered.out, numbers);
}
