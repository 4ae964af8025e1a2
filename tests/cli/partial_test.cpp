#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

using Outcome = PickProcess::Outcome;

class PartialRunTest : public testing::Test
{
protected:
    Outcome pick(const std::vector<std::string> &arguments, const std::string &input = {})
    {
        return PickProcess::run(arguments, {.folder = folder.path(), .input = input});
    }

    // The partials of a split into parts ranges, each in a file of its own; returns their names.
    std::vector<std::string> partials(std::uint64_t parts, const std::vector<std::string> &options,
                                      const std::vector<std::string> &inputs, const std::string &prefix = "part")
    {
        std::vector<std::string> names;
        for (std::uint64_t part = 0; part < parts; ++part) {
            std::vector<std::string> arguments = {"-m", "line-all", "--partial", "--split",
                                                  std::to_string(part) + "/" + std::to_string(parts)};
            arguments.insert(arguments.end(), options.begin(), options.end());
            arguments.insert(arguments.end(), inputs.begin(), inputs.end());
            const Outcome made = pick(arguments);
            EXPECT_EQ(made.exitCode, 0) << made.err;
            names.push_back(prefix + std::to_string(part) + ".partial");
            folder.write(names.back(), made.out);
        }
        return names;
    }

    Outcome merge(const std::vector<std::string> &options, const std::vector<std::string> &names)
    {
        std::vector<std::string> arguments = {"--merge"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), names.begin(), names.end());
        return pick(arguments);
    }

    static std::vector<std::string> sortedLines(const std::string &text, char end = '\n')
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line, end);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    TempFolder folder;
};

} // namespace

// Split N = 1..16 ways and merged with K above the line count, the rows are every line of the inputs once, each
// with its file and its line number: CR LF, no final line feed, a line longer than a range, empty files.
TEST_F(PartialRunTest, EverySplitMergedGivesEveryLineOnceWithItsSource)
{
    folder.write("crlf.txt", "one\r\ntwo\r\n\r\nthree\r\n");
    folder.write("nofinal.txt", "first\nlast without a break");
    folder.write("empty.txt", "");
    folder.write("long.txt", std::string(200, 'w') + "\nx\n" + std::string(90, 'z'));
    const std::vector<std::string> inputs = {"crlf.txt", "nofinal.txt", "empty.txt", "long.txt", "empty.txt"};
    const std::vector<std::string> expected =
        sortedLines("crlf.txt:1:one\ncrlf.txt:2:two\ncrlf.txt:3:\ncrlf.txt:4:three\nnofinal.txt:1:first\n"
                    "nofinal.txt:2:last without a break\nempty.txt:1:\nlong.txt:1:" +
                    std::string(200, 'w') + "\nlong.txt:2:x\nlong.txt:3:" + std::string(90, 'z') + "\nempty.txt:1:\n");
    for (std::uint64_t parts = 1; parts <= 16; ++parts) {
        const Outcome merged = merge({"--with-source"}, partials(parts, {"-n", "1000", "--with-source"}, inputs));
        ASSERT_EQ(merged.exitCode, 0) << merged.err;
        EXPECT_EQ(sortedLines(merged.out), expected) << parts << " ranges";
    }
    // More ranges than bytes: the ranges that own no line still leave a partial, and the merge takes them.
    folder.write("tiny.txt", "a\n");
    const Outcome tiny = merge({}, partials(8, {"-n", "5"}, {"tiny.txt"}, "tiny"));
    EXPECT_EQ(tiny.exitCode, 0) << tiny.err;
    EXPECT_EQ(tiny.out, "a\n");
}

// The same seed gives the same rows for the whole distributed run; a merge tree gives what one merge gives; the
// rows of a split run straight without a merge are K lines of its range, numbered by counting.
TEST_F(PartialRunTest, SeededPartialsRepeatAndMergeTreesAgreeWithOneMerge)
{
    std::string text;
    for (int i = 1; i <= 500; ++i)
        text += "line " + std::to_string(i) + "\n";
    folder.write("a.txt", text);
    folder.write("b.txt", text);
    const std::vector<std::string> names = partials(4, {"-n", "5", "-s", "42", "--with-source"}, {"a.txt", "b.txt"});
    const Outcome once = merge({"--with-source"}, names);
    ASSERT_EQ(once.exitCode, 0) << once.err;
    EXPECT_EQ(sortedLines(once.out).size(), 5u);
    EXPECT_EQ(
        merge({"--with-source"}, partials(4, {"-n", "5", "-s", "42", "--with-source"}, {"a.txt", "b.txt"}, "again"))
            .out,
        once.out);
    EXPECT_NE(
        merge({"--with-source"}, partials(4, {"-n", "5", "-s", "43", "--with-source"}, {"a.txt", "b.txt"}, "other"))
            .out,
        once.out);

    const Outcome left = merge({"--partial"}, {names[0], names[3]});
    const Outcome right = merge({"--partial"}, {names[2], names[1]});
    folder.write("left.partial", left.out);
    folder.write("right.partial", right.out);
    EXPECT_EQ(merge({"--with-source"}, {"right.partial", "left.partial"}).out, once.out);
    EXPECT_EQ(pick({"--merge", "--with-source", "-"}, left.out + right.out).out, once.out);
    // Fewer than K rows from K-key partials are the first of the same draw.
    EXPECT_EQ(merge({"-n", "2", "--with-source"}, names).out,
              once.out.substr(0, once.out.find('\n', once.out.find('\n') + 1) + 1));

    const Outcome straight = pick({"-m", "line-all", "-n", "3", "--with-source", "--split", "3/4", "a.txt", "b.txt"});
    ASSERT_EQ(straight.exitCode, 0) << straight.err;
    for (const std::string &row : sortedLines(straight.out)) {
        // b.txt's second half: lines 251 to 500 of b.txt, "b.txt:N:line N".
        const std::size_t number = std::stoul(row.substr(6));
        EXPECT_EQ(row, "b.txt:" + std::to_string(number) + ":line " + std::to_string(number));
        EXPECT_GE(number, 251u);
    }
}

// With --header the header comes first, once; --prob keeps lines in input order across the ranges.
TEST_F(PartialRunTest, HeaderComesOnceFirstAndProbabilityKeepsInputOrder)
{
    std::string text = "name,number\n";
    for (int i = 1; i <= 300; ++i)
        text += "n" + std::to_string(i) + "," + std::to_string(i) + "\n";
    folder.write("t.csv", text);
    const Outcome merged = merge({}, partials(5, {"--header", "-n", "4"}, {"t.csv"}));
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(merged.out.substr(0, 12), "name,number\n");
    EXPECT_EQ(sortedLines(merged.out).size(), 5u);

    const Outcome all = merge({}, partials(3, {"--prob", "1", "--header"}, {"t.csv"}));
    EXPECT_EQ(all.out, text);
    const Outcome some = merge({}, partials(3, {"--prob", "0.3", "-s", "5"}, {"t.csv"}));
    std::vector<int> numbers;
    std::istringstream rows(some.out);
    for (std::string row; std::getline(rows, row);)
        numbers.push_back(row == "name,number" ? 0 : std::stoi(row.substr(row.find(',') + 1)));
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_GT(numbers.size(), 50u);
    EXPECT_LT(numbers.size(), 150u);
}

TEST_F(PartialRunTest, UsageErrorsSayWhy)
{
    folder.write("a.txt", "alpha\nbeta\n");
    folder.write("a.txt.gz", std::string("\x1f\x8b\x08\x00", 4) + "rest");
    ::mkfifo(folder.file("fifo").c_str(), 0600);
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"-m", "line-all", "--split", "0/2", "-"}, "--split cannot cut standard input"},
        {{"-m", "line-all", "--split", "0/2", "a.txt.gz"}, "--split cannot cut a.txt.gz: it is compressed"},
        {{"-m", "line-all", "--split", "0/2", "fifo"}, "--split cannot cut fifo: it is not a plain file"},
        {{"-m", "line-all", "--split", "2/2", "a.txt"}, "--split takes I/N"},
        {{"-m", "line-each", "--split", "0/2", "a.txt"}, "work with -m line-all"},
        {{"-m", "line-all", "--partial", "-s", "1", "a.txt"}, "--seed with --partial needs --split I/N or --partition"},
        {{"-m", "line-all", "--partial", "--format", "csv", "a.txt"}, "--partial writes its own text format"},
        {{"-m", "line-all", "--prob", "0", "a.txt"}, "--prob takes a probability"},
        {{"-m", "line-all", "--prob", "0.5", "-n", "3", "a.txt"}, "-n does not apply"},
        {{"--merge", "--split", "0/2", "a.txt"}, "--merge combines partials"},
        {{"-m", "line-all", "--split", "0/2", "--partition", "1", "a.txt"}, "leave out --partition"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = pick(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    // With a partition named, a seeded partial is fine.
    EXPECT_EQ(pick({"-m", "line-all", "--partial", "-s", "1", "--partition", "7", "a.txt"}).exitCode, 0);
}

// Partials that do not fit are refused naming the file, and the output is left as it was.
TEST_F(PartialRunTest, MisfitsAndDamageAreRefusedNamingTheFileAndNothingIsWritten)
{
    folder.write("a.txt", "alpha\nbeta\ngamma\n");
    const std::vector<std::string> three = partials(2, {"-n", "3"}, {"a.txt"});
    folder.write("p3a", TempFolder::read(folder.file(three[0])));
    folder.write("p3b", TempFolder::read(folder.file(three[1])));
    const std::vector<std::string> two = partials(2, {"-n", "2"}, {"a.txt"});
    std::string damaged = TempFolder::read(folder.file(three[1]));
    damaged[damaged.find("line ") + 20] ^= 1;
    folder.write("damaged", damaged);
    folder.write("out.txt", "old output\n");
    const struct
    {
        std::vector<std::string> names;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"p3a", two[1]}, 2, "part1.partial: it was made with -n 2, p3a with -n 3; nothing was written"},
        {{"p3a", "p3a"}, 2, "p3a: it holds split 0, which p3a holds too"},
        {{"p3a", "damaged"}, 1, "damaged: the checksum does not match"},
        {{"p3a", "missing"}, 1, "missing"},
        {{"p3a", "a.txt"}, 1, "a.txt: this is not a kestrand partial"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = merge({"-o", "out.txt"}, c.names);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(TempFolder::read(folder.file("out.txt")), "old output\n");
    }
    EXPECT_EQ(merge({"-o", "out.txt"}, {"p3a", "p3b"}).exitCode, 0);
    EXPECT_EQ(sortedLines(TempFolder::read(folder.file("out.txt"))),
              (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

namespace {

// Two files of one table with a header: a city to group by (one city only in the second file), a weight (some 0),
// a user as the key, and lines of many lengths, so that the ranges cut them anywhere.
void writeTable(TempFolder &folder)
{
    const char *cities[] = {"oslo", "rome", "lima", "kiev", "bern"};
    for (int file = 0; file < 2; ++file) {
        std::string text = "city\tw\tuser\tnote\n";
        for (int i = 0; i < 240; ++i) {
            const std::string city = file == 1 && i % 7 == 3 ? "nuuk" : cities[(i * 7 + file) % 5];
            const std::string weight = std::to_string((i * 13 + file) % 6);
            text += city + "\t" + weight + "\tu" + std::to_string((i * 31 + file * 5) % 53) + "\t" +
                    std::string(std::size_t(i % 23), char('a' + i % 26)) + std::to_string(i) + "\n";
        }
        folder.write(file == 0 ? "one.tsv" : "two.tsv", text);
    }
}

} // namespace

// Each kind by a field, split 2, 3 and 7 ways (and each range a partial), merges to the very rows of one range over
// everything with the same seed: every line has the same key however the input is cut. So the merge is exact, and
// the distribution of the merged rows is that of one run's (PartialFieldDrawTest checks that one). The key hash
// decides alike in an ordinary run, so for --key the merge is the ordinary run's rows too.
TEST_F(PartialRunTest, MergedPartialsByAFieldAreTheRowsOfOneRunOverEverything)
{
    writeTable(folder);
    const std::vector<std::string> inputs = {"one.tsv", "two.tsv"};
    const struct
    {
        std::vector<std::string> kind;
        bool ordinaryAlike;
    } kinds[] = {
        {{"--group-by", "city", "-n", "2"}, false},
        {{"--group-by", "1", "-n", "1"}, false},
        {{"--weight", "w", "-n", "6"}, false},
        {{"--key", "user", "-n", "3"}, true},
        {{"--key", "3", "--prob", "0.2"}, true},
    };
    for (const auto &k : kinds) {
        std::vector<std::string> options = {"--header", "--with-source", "-s", "9"};
        options.insert(options.end(), k.kind.begin(), k.kind.end());
        std::vector<std::string> whole = {"-m", "line-all", "--split", "0/1"};
        whole.insert(whole.end(), options.begin(), options.end());
        whole.insert(whole.end(), inputs.begin(), inputs.end());
        const Outcome one = pick(whole);
        ASSERT_EQ(one.exitCode, 0) << one.err;
        ASSERT_GT(one.out.size(), 20u);
        for (const std::uint64_t parts : {2, 3, 7}) {
            const Outcome merged = merge({"--header", "--with-source"}, partials(parts, options, inputs));
            ASSERT_EQ(merged.exitCode, 0) << merged.err;
            EXPECT_EQ(merged.out, one.out) << k.kind[0] << " " << k.kind[1] << ", " << parts << " ranges";
        }
        if (k.ordinaryAlike) {
            std::vector<std::string> ordinary = {"-m", "line-all"};
            ordinary.insert(ordinary.end(), options.begin(), options.end());
            ordinary.insert(ordinary.end(), inputs.begin(), inputs.end());
            EXPECT_EQ(pick(ordinary).out, one.out) << k.kind[0];
        }
    }
}

// Groups come in the order of their first lines over the partials in their order, K lines each; a merge tree and
// a smaller -n give what one merge gives; whole files as named partitions work with --csv records over lines.
TEST_F(PartialRunTest, GroupedMergesKeepGroupOrderAndFitTreesAndPartitions)
{
    writeTable(folder);
    const std::vector<std::string> names =
        partials(4, {"--header", "-s", "3", "--group-by", "city", "-n", "3"}, {"one.tsv", "two.tsv"});
    const Outcome once = merge({}, names);
    ASSERT_EQ(once.exitCode, 0) << once.err;
    std::vector<std::string> order;
    std::map<std::string, int> rows;
    std::istringstream lines(once.out);
    std::string header;
    std::getline(lines, header);
    for (std::string line; std::getline(lines, line);) {
        const std::string city = line.substr(0, line.find('\t'));
        if (rows[city]++ == 0)
            order.push_back(city);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"oslo", "lima", "bern", "rome", "kiev", "nuuk"}));
    for (const auto &[city, count] : rows)
        EXPECT_EQ(count, 3) << city;

    folder.write("left.partial", merge({"--partial"}, {names[2], names[0]}).out);
    folder.write("right.partial", merge({"--partial"}, {names[3], names[1]}).out);
    EXPECT_EQ(merge({}, {"right.partial", "left.partial"}).out, once.out);
    // One line of each group: the first of each group's three.
    std::string first;
    std::set<std::string> seen;
    std::istringstream again(once.out);
    for (std::string line; std::getline(again, line);)
        if (seen.insert(line.substr(0, line.find('\t'))).second)
            first += line + "\n";
    EXPECT_EQ(merge({"-n", "1"}, names).out, first);

    // A quoted field with a line break is one record; each machine's files are a partition of their own.
    folder.write("a.csv", "city,note\nrome,\"two\nlines\"\noslo,x\n");
    folder.write("b.csv", "city,note\noslo,y\nlima,z\n");
    std::vector<std::string> parts;
    for (const char *name : {"a.csv", "b.csv"}) {
        const Outcome made = pick({"-m", "line-all", "--partial", "--partition", std::string(1, name[0] == 'a' ? '1' : '2'),
                                   "--csv", "--header", "--group-by", "city", "-n", "5", name});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        parts.push_back(std::string(name) + ".partial");
        folder.write(parts.back(), made.out);
    }
    const Outcome csv = merge({}, parts);
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find("oslo")), "city,note\nrome,\"two\nlines\"\n");
    EXPECT_EQ(sortedLines(csv.out).size(), 6u);
}

TEST_F(PartialRunTest, FieldKindsThatCannotMergeAreRefusedWithTheReason)
{
    writeTable(folder);
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"-m", "line-all", "--partial", "-n", "10%", "one.tsv"}, 2, "a count no partition knows"},
        {{"-m", "line-all", "--partial", "--weight", "2", "-r", "-n", "3", "one.tsv"}, 2, "a merge draws nothing"},
        {{"-m", "line-all", "--split", "0/2", "--group-by", "1", "-r", "-n", "3", "one.tsv"}, 2, "do not apply to -r"},
        {{"--merge", "--group-by", "1", "one.tsv"}, 2, "--merge takes the field and how it was sampled"},
        {{"--merge", "--csv", "one.tsv"}, 2, "leave out --csv"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = pick(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.message << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    // A line left out of a range inside its file is named by its line number.
    std::string bad;
    for (int i = 1; i <= 100; ++i)
        bad += i == 90 ? "x\n" : std::to_string(i % 4) + "\n";
    folder.write("bad.tsv", bad);
    const Outcome badWeight = pick({"-m", "line-all", "--split", "1/2", "--weight", "1", "-n", "2", "bad.tsv"});
    EXPECT_EQ(badWeight.exitCode, 1);
    EXPECT_EQ(badWeight.err, "kestrand-pick: bad.tsv:90: the weight 'x' is not a number\n");

    // Partials of another kind or field, or of another hash seed, do not merge.
    const std::string byCity = partials(2, {"--header", "--group-by", "1", "-n", "2"}, {"one.tsv"}, "city")[0];
    const std::string byWeight = partials(2, {"--header", "--weight", "w", "-n", "2"}, {"one.tsv"}, "weight")[1];
    const std::string byUser = partials(2, {"--header", "--group-by", "3", "-n", "2"}, {"one.tsv"}, "user")[1];
    const std::string seeded = partials(2, {"--header", "--key", "3", "-n", "2", "-s", "1"}, {"one.tsv"}, "seeded")[0];
    const std::string other = partials(2, {"--header", "--key", "3", "-n", "2", "-s", "2"}, {"one.tsv"}, "other")[1];
    const Outcome kinds = merge({}, {byCity, byWeight});
    EXPECT_EQ(kinds.exitCode, 2);
    EXPECT_NE(kinds.err.find("weight1.partial: it was made with -n 2 --header --weight 'w', city0.partial with -n 2 "
                             "--header --group-by 1"),
              std::string::npos)
        << kinds.err;
    EXPECT_NE(merge({}, {byCity, byUser}).err.find("--group-by 3"), std::string::npos);
    EXPECT_NE(merge({}, {seeded, other}).err.find("(hash seed 2)"), std::string::npos);
}
