/*
 * Runs the kestrand-pick program as a child process on files in a temporary folder of each test
 * and checks its --deal mode. Each line of a deck is dealt once per round, --deal-status reports
 * the round and how many lines are left, and --deal-reset starts over. XDG_STATE_HOME points to a
 * "state" subfolder, so all runs of one test share their deals and separate tests do not.
 * DealTest::deals repeats one command and gathers its lines; results are compared as multisets
 * because the order is random. Parameterized suites cover files that change between runs and
 * option combinations refused as usage errors.
 */
#include "fakes/tempfolder.h"
#include "support/outputlines.h"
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
    // Returns the running process; callers call finish() to wait for its outcome, or start several
    // before finishing any.
    return PickProcess::start(arguments, {.folder = folder, .environment = {"XDG_STATE_HOME=" + state}});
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
        // Lines are appended in run order, so the vector keeps the sequence across runs, which the
        // seed tests compare exactly.
        std::vector<std::string> dealt;
        for (int run = 0; run < runs; ++run) {
            const Outcome outcome = pick(arguments);
            // EXPECT rather than ASSERT, so a failed run is reported and still adds whatever it
            // printed.
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
            for (const std::string &line : outputLines(outcome.out))
                dealt.push_back(line);
        }
        return dealt;
    }
    // A multiset keeps duplicates, so a line dealt twice in a round makes the comparison with the
    // deck fail.
    static std::multiset<std::string> sorted(const std::vector<std::string> &lines)
    {
        return {lines.begin(), lines.end()};
    }

    TempFolder folder;
};

TEST_F(DealTest, DealsEveryLineOnceARoundThenStartsANewRound)
{
    folder.write("deck.txt", numberedLines(5));
    // Five one-card runs of a five-line deck must use up round 1, each line exactly once.
    const std::vector<std::string> round1 = deals({"--deal", "deck.txt"}, 5);
    EXPECT_EQ(sorted(round1), sorted(outputLines(numberedLines(5))));
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 0 of 5 lines left\n");

    // The next two runs open round 2, so status shows 3 of 5 left.
    const std::vector<std::string> round2 = deals({"--deal", "deck.txt"}, 2);
    EXPECT_NE(round2[0], round2[1]);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 2, 3 of 5 lines left\n");

    // -n K deals K cards; past the round's end the new round gives first what this run did not.
    const std::vector<std::string> three = deals({"--deal", "-n", "3", "deck.txt"}, 1);
    // The run before took the last 3 cards of round 2 (2 + 3 = 5). This run therefore opens round
    // 3 with 3 different cards, leaving 2 of 5.
    const std::vector<std::string> next = deals({"--deal", "-n", "3", "deck.txt"}, 1);
    ASSERT_EQ(three.size(), 3u);
    ASSERT_EQ(next.size(), 3u);
    std::vector<std::string> round2Whole = round2;
    round2Whole.insert(round2Whole.end(), three.begin(), three.end());
    // The two runs of round 2 plus the three cards that followed must be the whole deck once.
    EXPECT_EQ(sorted(round2Whole), sorted(outputLines(numberedLines(5))));
    EXPECT_EQ(std::set<std::string>(next.begin(), next.end()).size(), 3u);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 3, 2 of 5 lines left\n");

    // A reset puts the deck back to round 1 with all 5 lines.
    EXPECT_EQ(pick({"--deal-reset", "deck.txt"}).exitCode, 0);
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 5 of 5 lines left\n");
}

TEST_F(DealTest, LineAllDealsOneDeckOfAllFilesAndLineEachOneDeckPerFile)
{
    folder.write("a.txt", numberedLines(3, "a"));
    folder.write("b.txt", numberedLines(4, "b"));
    // With line-all, a.txt and b.txt form one deck of 3 + 4 = 7 lines, and status names both files
    // in one line.
    const std::vector<std::string> all = deals({"--deal", "-m", "line-all", "a.txt", "b.txt"}, 7);
    EXPECT_EQ(sorted(all), sorted(outputLines(numberedLines(3, "a") + numberedLines(4, "b"))));
    EXPECT_EQ(pick({"--deal-status", "-m", "line-all", "a.txt", "b.txt"}).out,
              "a.txt, b.txt: round 1, 0 of 7 lines left\n");

    // With line-each, every run deals one card per file, so 3 runs give 6 rows. a.txt is then
    // empty (0 of 3) and b.txt has 1 of 4 left.
    const std::vector<std::string> each = deals({"--deal", "--with-source", "a.txt", "b.txt"}, 3);
    EXPECT_EQ(each.size(), 6u);
    EXPECT_EQ(pick({"--deal-status", "a.txt", "b.txt"}).out,
              "a.txt: round 1, 0 of 3 lines left\nb.txt: round 1, 1 of 4 lines left\n");
    for (const std::string &row : each) {
        // A row is "file:number:text". For "a.txt:2:a2" the source is "a.txt:2" and the text is
        // "a2", which must match "a.txt:" + "2". So each line came from its own file at its own
        // line number.
        const std::string source = row.substr(0, row.rfind(':'));
        const std::string text = row.substr(row.rfind(':') + 1);
        EXPECT_EQ(source, std::string(text[0] == 'a' ? "a.txt:" : "b.txt:") + text.substr(1)) << row;
    }
}

namespace {

// One way a deck file can change between a first deal and the later runs.
struct ChangeCase
{
    const char *name;
    const char *before;
    const char *after;
    std::size_t keptLines; // the first lines of before that are still those lines after
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class DealChanges : public DealTest, public testing::WithParamInterface<ChangeCase>
{
};

} // namespace

// A file that only grew keeps what was dealt of its lines and its new lines join the round; a file changed
// anywhere else has its lines back in the round.
TEST_P(DealChanges, KeepWhatWasDealtOfTheLinesStillThere)
{
    const ChangeCase &c = GetParam();
    folder.write("deck.txt", c.before);
    // Two cards are dealt from the old contents before the file is rewritten.
    const std::vector<std::string> first = deals({"--deal", "-n", "2", "deck.txt"}, 1);
    const std::vector<std::string> before = outputLines(c.before);
    folder.write("deck.txt", c.after);
    // Expected undealt cards are the new lines minus those of the first kept lines that were
    // dealt. For LinesAppended that is 6 - 2 = 4 of 6. For LineEdited nothing is kept, so 4 of 4.
    // For LastLineGrew "four" is not kept, so only dealt lines among the first three are removed.
    std::multiset<std::string> undealt = sorted(outputLines(c.after));
    for (std::size_t line = 0; line < c.keptLines; ++line) {
        if (std::find(first.begin(), first.end(), before[line]) != first.end())
            undealt.erase(undealt.find(before[line]));
    }
    const std::string left = std::to_string(undealt.size()) + " of " + std::to_string(outputLines(c.after).size());
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, " + left + " lines left\n");
    // Dealing exactly the undealt count must yield exactly those lines.
    const std::vector<std::string> rest = deals({"--deal", "-n", std::to_string(undealt.size()), "deck.txt"}, 1);
    EXPECT_EQ(sorted(rest), undealt);
    // "deck.txt: " is 10 characters long, so a match at 10 means the status reads round 1 with 0
    // lines left.
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out.find("round 1, 0 of"), 10u);
}

// Each case's test name is taken from its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DealChanges,
    testing::Values(ChangeCase{"LinesAppended", "one\ntwo\nthree\nfour\n", "one\ntwo\nthree\nfour\nfive\nsix\n", 4},
                    ChangeCase{"LastLineGrew", "one\ntwo\nthree\nfour", "one\ntwo\nthree\nfour and more\nfive\n", 3},
                    ChangeCase{"WrittenAgainAsItWas", "one\ntwo\nthree\nfour\n", "one\ntwo\nthree\nfour\n", 4},
                    ChangeCase{"LineAddedAtTheTop", "one\ntwo\nthree\nfour\n", "zero\none\ntwo\nthree\nfour\n", 0},
                    ChangeCase{"LineEdited", "one\ntwo\nthree\nfour\n", "one\ntwo!\nthree\nfour\n", 0},
                    ChangeCase{"LineDeleted", "one\ntwo\nthree\nfour\n", "one\nthree\nfour\n", 0}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

// A deck is the set of its files: the order of the list and repeats in it do not matter, and a file added to the
// list joins the round with its lines undealt.
TEST_F(DealTest, ADeckIsTheSetOfItsFiles)
{
    folder.write("a.txt", numberedLines(3, "a"));
    folder.write("b.txt", numberedLines(3, "b"));
    const std::vector<std::string> first = deals({"--deal", "-m", "line-all", "-n", "2", "a.txt", "b.txt"}, 1);
    std::vector<std::string> round = first;
    // Reordered and repeated names must reach the same 6-line deck, so these 4 cards complete
    // round 1 with the first 2.
    const std::vector<std::string> more =
        deals({"--deal", "-m", "line-all", "-n", "4", "b.txt", "a.txt", "b.txt", "a.txt"}, 1);
    round.insert(round.end(), more.begin(), more.end());
    EXPECT_EQ(sorted(round), sorted(outputLines(numberedLines(3, "a") + numberedLines(3, "b"))));
    // Status names the files in the order they were given, even though the deck is the same.
    EXPECT_EQ(pick({"--deal-status", "-m", "line-all", "b.txt", "a.txt"}).out,
              "b.txt, a.txt: round 1, 0 of 6 lines left\n");

    const std::vector<std::string> second = deals({"--deal", "-m", "line-all", "-n", "2", "a.txt", "b.txt"}, 1);
    folder.write("c.txt", numberedLines(2, "c"));
    // Adding c.txt grows round 2 to 3 + 3 + 2 = 8 cards. Only the 2 dealt above are gone, so 6 of
    // 8 are left.
    EXPECT_EQ(pick({"--deal-status", "-m", "line-all", "a.txt", "b.txt", "c.txt"}).out,
              "a.txt, b.txt, c.txt: round 2, 6 of 8 lines left\n");
    std::vector<std::string> round2 = second;
    // Dealing the 6 left must finish round 2 with every line of all three files once.
    const std::vector<std::string> rest = deals({"--deal", "-m", "line-all", "-n", "6", "c.txt", "a.txt", "b.txt"}, 1);
    round2.insert(round2.end(), rest.begin(), rest.end());
    EXPECT_EQ(sorted(round2), sorted(outputLines(numberedLines(3, "a") + numberedLines(3, "b") + numberedLines(2, "c"))));
}

// Header lines are never cards: each run writes the header first and deals only the lines after it.
TEST_F(DealTest, AHeaderIsNoCard)
{
    folder.write("table.csv", "name\nada\nbob\ncy\n");
    // The first line is the header: it is printed but never dealt, so 3 cards use up the deck.
    const Outcome outcome = pick({"--deal", "--header", "-n", "3", "table.csv"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const std::vector<std::string> rows = outputLines(outcome.out);
    // Header first, then the 3 cards in any order.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "name");
    EXPECT_EQ(sorted({rows.begin() + 1, rows.end()}), sorted({"ada", "bob", "cy"}));
    EXPECT_EQ(pick({"--deal-status", "--header", "table.csv"}).out, "table.csv: round 1, 0 of 3 lines left\n");
}

// A run whose rows do not reach their output deals nothing: its cards stay in the deck.
TEST_F(DealTest, AFailedOutputLeavesTheCardsInTheDeck)
{
    folder.write("ten.txt", numberedLines(10));
    // An output file in a folder that does not exist fails the run with exit 1.
    const Outcome noFolder = pick({"--deal", "-n", "4", "-o", "nonexist/out", "ten.txt"});
    EXPECT_EQ(noFolder.exitCode, 1);
    // Redirecting to /dev/full makes every write fail. KESTRAND_PICK_PATH is the program's path,
    // because this run goes through the shell.
    const Outcome full = PickProcess::runShell(std::string(KESTRAND_PICK_PATH) + " --deal -n 3 ten.txt >/dev/full",
                                               {.folder = folder.path(), .environment = {"XDG_STATE_HOME=" + state()}});
    EXPECT_EQ(full.exitCode, 1);
    // Neither failed run took any cards from the deck.
    EXPECT_EQ(pick({"--deal-status", "ten.txt"}).out, "ten.txt: round 1, 10 of 10 lines left\n");
    EXPECT_EQ(pick({"--deal", "-n", "4", "-o", "out.txt", "ten.txt"}).exitCode, 0);
    // Only the run whose output was written deals its 4 cards.
    EXPECT_EQ(pick({"--deal-status", "ten.txt"}).out, "ten.txt: round 1, 6 of 10 lines left\n");
}

// One folder may hold both the saved deals and the saved indexes (XDG_STATE_HOME and XDG_CACHE_HOME the same): a
// deal whose run fails on one file while it holds its deck still ends, and deals what it wrote.
TEST_F(DealTest, StateAndCacheInOneFolderDoNotWaitForEachOther)
{
    folder.write("ten.txt", numberedLines(10));
    // The state and the cache share one folder, and missing.txt makes each run end with exit 1
    // after dealing from ten.txt.
    const std::vector<std::string> sameFolder = {"XDG_STATE_HOME=" + state(), "XDG_CACHE_HOME=" + state()};
    std::vector<std::string> written;
    for (const char *count : {"2", "4"}) {
        const Outcome outcome = PickProcess::run({"--deal", "-n", count, "ten.txt", "missing.txt"},
                                                 {.folder = folder.path(), .environment = sameFolder});
        EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
        for (const std::string &line : outputLines(outcome.out))
            written.push_back(line);
    }
    EXPECT_EQ(sorted(written).size(), 6u);
    // 2 + 4 = 6 lines, all different, so the second run did not repeat a line of the first.
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), 6u);
    // Both failed runs still took their cards: 10 - 6 = 4 left.
    EXPECT_EQ(pick({"--deal-status", "ten.txt"}).out, "ten.txt: round 1, 4 of 10 lines left\n");
}

// A fixed seed deals each round in an order of its own, not the first round's again.
TEST_F(DealTest, AFixedSeedGivesEachRoundItsOwnOrder)
{
    folder.write("six.txt", numberedLines(6));
    const std::vector<std::string> round1 = deals({"--deal", "-s", "3", "-n", "6", "six.txt"}, 1);
    const std::vector<std::string> round2 = deals({"--deal", "-s", "3", "-n", "6", "six.txt"}, 1);
    // Round 2 holds the same six lines as round 1, but not in the same order.
    EXPECT_EQ(sorted(round2), sorted(round1));
    EXPECT_NE(round2, round1);
    EXPECT_EQ(pick({"--deal-reset", "six.txt"}).exitCode, 0);
    // After a reset, twelve one-card runs with the same seed must repeat round 1 and then round 2.
    // So the order depends on seed and round, not on how many cards each run takes.
    const std::vector<std::string> single = deals({"--deal", "-s", "3", "six.txt"}, 12);
    EXPECT_EQ(std::vector<std::string>(single.begin(), single.begin() + 6), round1);
    EXPECT_EQ(std::vector<std::string>(single.begin() + 6, single.end()), round2);
}

// A saved deal that cannot be used is told once, naming its file; the deal goes on afresh and says so (exit 1),
// a status only tells.
TEST_F(DealTest, AnUnusableStateIsToldOnceNamingItsFile)
{
    folder.write("deck.txt", numberedLines(4));
    deals({"--deal", "deck.txt"}, 1);
    const std::string stateFolder = state() + "/kestrand";
    // The saved deal's file name is found by listing the state folder; at(0) throws if there is
    // none.
    const Outcome listing = PickProcess::runShell("ls " + stateFolder + " | grep deal-", {});
    const std::string stateFile = stateFolder + "/" + outputLines(listing.out).at(0);
    // The saved deal is overwritten with text whose round line is not a number.
    folder.write("state/kestrand/" + outputLines(listing.out).at(0), "kestrand deal 2\nround x\n");

    // A status with an unusable saved deal reports a fresh deck and exits 1, without changing
    // anything.
    const Outcome status = pick({"--deal-status", "deck.txt"});
    EXPECT_EQ(status.exitCode, 1);
    EXPECT_EQ(status.out, "deck.txt: round 1, 4 of 4 lines left\n");
    EXPECT_EQ(status.err, "kestrand-pick: the saved deal of deck.txt cannot be used: " + stateFile +
                              ": damaged (round)\n");

    // A deal goes on from a fresh deck, prints its one card, and exits 1 with one message naming
    // the file.
    const Outcome dealt = pick({"--deal", "deck.txt"});
    EXPECT_EQ(dealt.exitCode, 1);
    EXPECT_EQ(outputLines(dealt.out).size(), 1u);
    EXPECT_EQ(dealt.err, "kestrand-pick: the saved deal of deck.txt cannot be used, it starts over: " + stateFile +
                             ": damaged (round)\n");
    const Outcome after = pick({"--deal-status", "deck.txt"});
    // That deal saved a usable state again, so the next status exits 0 with 3 of 4 left.
    EXPECT_EQ(after.exitCode, 0);
    EXPECT_EQ(after.out, "deck.txt: round 1, 3 of 4 lines left\n");

    ASSERT_EQ(::unlink(stateFile.c_str()), 0);
    // A folder now sits where the saved file was. The run must still deal one card and print
    // exactly one message naming that path.
    ASSERT_EQ(::mkdir(stateFile.c_str(), 0700), 0);
    const Outcome folderState = pick({"--deal", "deck.txt"});
    EXPECT_EQ(folderState.exitCode, 1);
    EXPECT_EQ(outputLines(folderState.out).size(), 1u);
    EXPECT_EQ(outputLines(folderState.err).size(), 1u) << folderState.err;
    EXPECT_NE(folderState.err.find(stateFile), std::string::npos) << folderState.err;
}

namespace {

struct RefusalCase
{
    const char *name;
    std::vector<std::string> arguments;
    const char *message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class DealRefusals : public DealTest, public testing::WithParamInterface<RefusalCase>
{
};

} // namespace

// Options a deal or a merge would silently ignore are usage errors.
TEST_P(DealRefusals, AreUsageErrors)
{
    // The deck file is appended last, after the case's options.
    const RefusalCase &c = GetParam();
    folder.write("deck.txt", "a b\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("deck.txt");
    const Outcome outcome = pick(arguments);
    // Exit 2 is a usage error: nothing is dealt, and the message ends with the help hint.
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, std::string("kestrand-pick: ") + c.message +
                               "\nTry 'kestrand-pick --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DealRefusals,
    testing::Values(
        RefusalCase{"DealWithProb", {"--deal", "--prob", "0.5"}, "--deal deals each line once a round; --prob does not apply"},
        RefusalCase{"DealWithRepeats", {"--deal", "-r", "-n", "2"}, "--deal deals each line once a round; -r does not apply"},
        RefusalCase{"DealInOrder", {"--deal", "--in-order"},
                    "--deal deals the lines in the round's order; --in-order does not apply"},
        RefusalCase{"MergeLineEach", {"--merge", "-m", "line-each"},
                    "--merge combines partials of -m line-all runs; -m line-each does not apply"},
        RefusalCase{"MergeWordAll", {"--merge", "-m", "word-all"},
                    "--merge combines partials of -m line-all runs; -m word-all does not apply"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(DealTest, TheSameSeedRepeatsASequenceOfDeals)
{
    folder.write("deck.txt", numberedLines(30));
    const std::vector<std::string> first = deals({"--deal", "-s", "11", "deck.txt"}, 6);
    // A reset between the two sequences, so both start from round 1.
    pick({"--deal-reset", "deck.txt"});
    EXPECT_EQ(deals({"--deal", "-s", "11", "deck.txt"}, 6), first);
}

TEST_F(DealTest, DealsOnlyLinesAndSaysWhy)
{
    folder.write("deck.txt", "a b\n");
    for (const std::string mode : {"word-each", "word-all"}) {
        // Word modes are refused as usage errors (exit 2), with a message saying that --deal deals
        // lines.
        const Outcome outcome = pick({"--deal", "-m", mode, "deck.txt"});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find("--deal deals lines"), std::string::npos) << outcome.err;
    }
}

TEST_F(DealTest, TwentyRunsStartedTogetherDealTwentyDifferentLines)
{
    folder.write("deck.txt", numberedLines(40));
    std::vector<std::unique_ptr<PickProcess>> runs;
    // All twenty runs are started before any is finished, so they run at the same time on one
    // saved deal.
    for (int i = 0; i < 20; ++i)
        runs.push_back(startPick(folder.path(), state(), {"--deal", "deck.txt"}));
    std::set<std::string> dealt;
    for (const std::unique_ptr<PickProcess> &run : runs) {
        const Outcome outcome = run->finish();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        // Each output is a whole run's single line; twenty distinct outputs mean no two runs dealt
        // the same card.
        dealt.insert(outcome.out);
    }
    EXPECT_EQ(dealt.size(), 20u);
    // Twenty one-card runs leave 40 - 20 = 20 lines.
    EXPECT_EQ(pick({"--deal-status", "deck.txt"}).out, "deck.txt: round 1, 20 of 40 lines left\n");
}

TEST_F(DealTest, UnprivilegedAStateFolderThatCannotBeWrittenStillDealsAndSaysSoOnce)
{
    // The superuser can write into a read-only folder, so the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    folder.write("a.txt", "a\n");
    folder.write("b.txt", "b\n");
    folder.makeFolder("state");
    // The state folder is made read-only, so the deal cannot be saved.
    ASSERT_EQ(::chmod(state().c_str(), 0555), 0);
    const Outcome outcome = pick({"--deal", "a.txt", "b.txt"});
    ::chmod(state().c_str(), 0755);
    EXPECT_EQ(outcome.exitCode, 1);
    // Both files are still dealt; the run exits 1 with one message saying the deal cannot be
    // remembered.
    EXPECT_EQ(outcome.out, "a\nb\n");
    EXPECT_EQ(outputLines(outcome.err).size(), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("cannot be remembered"), std::string::npos) << outcome.err;
}

TEST_F(DealTest, ACompressedDeckIsDealtAndAStreamIsNot)
{
    // Has a CR LF ending, an empty line and no final line feed, so four lines in all.
    folder.write("deck.txt", "one\r\ntwo\n\nfour");
    ASSERT_EQ(PickProcess::runShell("gzip deck.txt", {.folder = folder.path()}).exitCode, 0);
    const std::vector<std::string> dealt = deals({"--deal", "--with-source", "deck.txt.gz"}, 4);
    // The CR is dropped, the empty third line is a card, and line numbers count the uncompressed
    // lines.
    EXPECT_EQ(sorted(dealt),
              sorted({"deck.txt.gz:1:one", "deck.txt.gz:2:two", "deck.txt.gz:3:", "deck.txt.gz:4:four"}));

    // Another compressed text in its place is counted afresh: its lines, all of them, are the round's cards.
    ASSERT_EQ(pick({"--deal", "deck.txt.gz"}).exitCode, 0);
    folder.write("deck.txt", "A\nB\nC\nD\nE\nF\n");
    // gzip -f replaces the old deck.txt.gz with a six-line text of other contents.
    ASSERT_EQ(PickProcess::runShell("gzip -f deck.txt", {.folder = folder.path()}).exitCode, 0);
    const Outcome replaced = pick({"--deal", "-n", "6", "deck.txt.gz"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    // All six new lines are cards, so nothing dealt from the old contents is carried over.
    EXPECT_EQ(sorted(outputLines(replaced.out)), sorted({"A", "B", "C", "D", "E", "F"}));

    const Outcome stream = pick({"--deal", "-"});
    // Standard input is refused with exit 1 and one message, not with exit 2 as a usage error.
    EXPECT_EQ(stream.exitCode, 1);
    EXPECT_EQ(stream.out, "");
    EXPECT_EQ(stream.err, "kestrand-pick: -: a stream cannot be dealt\n");
}
