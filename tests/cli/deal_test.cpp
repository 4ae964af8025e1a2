#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = PickProcess::Outcome;

// kestrand-pick in folder, its deals kept in state.
std::unique_ptr<PickProcess> startPick(const std::string &folder, const std::string &state,
                                       const std::vector<std::string> &arguments)
{
    return PickProcess::start(arguments, {.folder = folder, .environment = {"XDG_STATE_HOME=" + state}});
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string numberedLines(int count, const std::string &prefix = "line ")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

} // namespace

class DealTest : public testing::Test
{
protected:
    // kestrand-pick in the inputs' folder, its deals kept in a state folder of this test.
    Outcome pick(const std::vector<std::string> &arguments)
    {
        return startPick(folder.path(), state(), arguments)->finish();
    }
    std::string state() const { return folder.file("state"); }
    // The lines the next runs of arguments deal, one run each.
    std::vector<std::string> deals(const std::vector<std::string> &arguments, int runs)
    {
        std::vector<std::string> dealt;
        for (int run = 0; run < runs; ++run) {
            const Outcome outcome = pick(arguments);
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
            for (const std::string &line : linesOf(outcome.out))
                dealt.push_back(line);
        }
        return dealt;
    }
    static std::multiset<std::string> sorted(const std::vector<std::string> &lines)
    {
        return {lines.begin(), lines.end()};
    }

    TempFolder folder;
};

TEST_F(DealTest, DealsEveryLineOnceARoundThenStartsANewRound)
{
    folder.write("deck.txt", numberedLines(5));
    const std::vector<std::string> round1 = deals({"--deal", "deck.txt"}, 5);
    EXPECT_EQ(sorted(round1), sorted(linesOf(numberedLines(5))));
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 0 of 5 lines left\n");

    const std::vector<std::string> round2 = deals({"--deal", "deck.txt"}, 2);
    EXPECT_NE(round2[0], round2[1]);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 2, 3 of 5 lines left\n");

    // -n K deals K cards; past the round's end the new round gives first what this run did not.
    const std::vector<std::string> three = deals({"--deal", "-n", "3", "deck.txt"}, 1);
    const std::vector<std::string> next = deals({"--deal", "-n", "3", "deck.txt"}, 1);
    ASSERT_EQ(three.size(), 3u);
    ASSERT_EQ(next.size(), 3u);
    std::vector<std::string> round2Whole = round2;
    round2Whole.insert(round2Whole.end(), three.begin(), three.end());
    EXPECT_EQ(sorted(round2Whole), sorted(linesOf(numberedLines(5))));
    EXPECT_EQ(std::set<std::string>(next.begin(), next.end()).size(), 3u);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 3, 2 of 5 lines left\n");

    EXPECT_EQ(pick({"--deal-reset", "deck.txt"}).exitCode, 0);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 5 of 5 lines left\n");
}

TEST_F(DealTest, LineAllDealsOneDeckOfAllFilesAndLineEachOneDeckPerFile)
{
    folder.write("a.txt", numberedLines(3, "a"));
    folder.write("b.txt", numberedLines(4, "b"));
    const std::vector<std::string> all = deals({"--deal", "-m", "line-all", "a.txt", "b.txt"}, 7);
    EXPECT_EQ(sorted(all), sorted(linesOf(numberedLines(3, "a") + numberedLines(4, "b"))));
    EXPECT_EQ(pick({"--deal-status", "-m", "line-all", "a.txt", "b.txt"}).out,
              "a.txt, b.txt: round 1, 0 of 7 lines left\n");

    const std::vector<std::string> each = deals({"--deal", "--with-source", "a.txt", "b.txt"}, 3);
    EXPECT_EQ(each.size(), 6u);
    EXPECT_EQ(pick({"--deal-status", "a.txt", "b.txt"}).out,
              "a.txt: round 1, 0 of 3 lines left\nb.txt: round 1, 1 of 4 lines left\n");
    for (const std::string &row : each) {
        const std::string source = row.substr(0, row.rfind(':'));
        const std::string text = row.substr(row.rfind(':') + 1);
        EXPECT_EQ(source, std::string(text[0] == 'a' ? "a.txt:" : "b.txt:") + text.substr(1)) << row;
    }
}

TEST_F(DealTest, AnAddedLineJoinsTheUndealtCardsAndAnEditedLineIsANewCard)
{
    folder.write("deck.txt", "one\ntwo\nthree\nfour\n");
    const std::vector<std::string> first = deals({"--deal", "deck.txt"}, 2);
    std::set<std::string> undealt = {"one", "two", "three", "four"};
    for (const std::string &line : first)
        undealt.erase(line);
    // Lines are known by their text: one added at the top moves every place and changes nothing dealt.
    folder.write("deck.txt", "five\none\ntwo\nthree\nfour\n");
    undealt.insert("five");
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 3 of 5 lines left\n");
    const std::vector<std::string> rest = deals({"--deal", "deck.txt"}, 3);
    EXPECT_EQ(std::set<std::string>(rest.begin(), rest.end()), undealt);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 0 of 5 lines left\n");

    folder.write("deck.txt", "five\none\ntwo\nthree\nfour, edited\n");
    EXPECT_EQ(pick({"--deal", "deck.txt"}).out, "four, edited\n");
}

TEST_F(DealTest, TheSameSeedRepeatsASequenceOfDeals)
{
    folder.write("deck.txt", numberedLines(30));
    const std::vector<std::string> first = deals({"--deal", "-s", "11", "deck.txt"}, 6);
    pick({"--deal-reset", "deck.txt"});
    EXPECT_EQ(deals({"--deal", "-s", "11", "deck.txt"}, 6), first);
}

TEST_F(DealTest, DealsOnlyLinesAndSaysWhy)
{
    folder.write("deck.txt", "a b\n");
    for (const std::string mode : {"word-each", "word-all"}) {
        const Outcome outcome = pick({"--deal", "-m", mode, "deck.txt"});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find("--deal deals lines"), std::string::npos) << outcome.err;
    }
}

TEST_F(DealTest, TwentyRunsStartedTogetherDealTwentyDifferentLines)
{
    folder.write("deck.txt", numberedLines(40));
    std::vector<std::unique_ptr<PickProcess>> runs;
    for (int i = 0; i < 20; ++i)
        runs.push_back(startPick(folder.path(), state(), {"--deal", "deck.txt"}));
    std::set<std::string> dealt;
    for (const std::unique_ptr<PickProcess> &run : runs) {
        const Outcome outcome = run->finish();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        dealt.insert(outcome.out);
    }
    EXPECT_EQ(dealt.size(), 20u);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 20 of 40 lines left\n");
}

TEST_F(DealTest, UnprivilegedAStateFolderThatCannotBeWrittenStillDealsAndSaysSoOnce)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    folder.write("a.txt", "a\n");
    folder.write("b.txt", "b\n");
    folder.makeFolder("state");
    ASSERT_EQ(::chmod(state().c_str(), 0555), 0);
    const Outcome outcome = pick({"--deal", "a.txt", "b.txt"});
    ::chmod(state().c_str(), 0755);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "a\nb\n");
    EXPECT_EQ(linesOf(outcome.err).size(), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("cannot be remembered"), std::string::npos) << outcome.err;
}

TEST_F(DealTest, ACompressedDeckIsDealtAndAStreamIsNot)
{
    folder.write("deck.txt", "one\r\ntwo\n\nfour");
    ASSERT_EQ(PickProcess::runShell("gzip deck.txt", {.folder = folder.path()}).exitCode, 0);
    const std::vector<std::string> dealt = deals({"--deal", "--with-source", "deck.txt.gz"}, 4);
    EXPECT_EQ(sorted(dealt),
              sorted({"deck.txt.gz:1:one", "deck.txt.gz:2:two", "deck.txt.gz:3:", "deck.txt.gz:4:four"}));

    const Outcome stream = pick({"--deal", "-"});
    EXPECT_EQ(stream.exitCode, 1);
    EXPECT_EQ(stream.out, "");
    EXPECT_EQ(stream.err, "kestrand-pick: -: a stream cannot be dealt\n");
}
