#include "fakes/tempfolder.h"
#include "support/outputlines.h"
#include "support/pickprocess.h"
#include "support/savesteps.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Every file kestrand-pick saves - deal states, line indexes, line counts, gzip access points, the -o output - is
// saved so that a run ended at any step of it (kill -9, a power cut) leaves the old file or the new one, whole,
// and the next run that saves there removes whatever the ended one left beside it.

namespace {

using Outcome = PickOutcome;
using Snapshot = SaveSteps::Snapshot;

std::string numberedLines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "card " + std::to_string(i) + "\n";
    return text;
}

// Lines of varied lengths up to size bytes, the same every time.
std::string variedLines(std::size_t size)
{
    std::string text;
    text.reserve(size + 64);
    std::uint64_t state = 7;
    for (int n = 0; text.size() < size; ++n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        text += std::to_string(n) + ":" + std::to_string(state >> 11) + std::string(std::size_t(state >> 59), '~') +
                "\n";
    }
    return text;
}

// Lines of digits that gzip packs to about half their size, the same every time.
std::string digitLines(std::size_t size)
{
    std::string text;
    text.reserve(size + 64);
    std::uint64_t state = 11;
    while (text.size() < size) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        text += std::to_string(state) + std::to_string(state * 0x9E3779B97F4A7C15ULL) + "\n";
    }
    return text;
}

// The names and sizes of a snapshot's files, for messages.
std::string described(const Snapshot &files)
{
    std::string text;
    for (const auto &[name, bytes] : files)
        text += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return text;
}

std::multiset<std::string> sorted(const std::vector<std::string> &lines)
{
    return {lines.begin(), lines.end()};
}

} // namespace

class KilledSaveTest : public testing::Test
{
protected:
    // What a run of the save, ended at a step, is checked against.
    struct Save
    {
        Snapshot start;                  // the watched folder before the save
        Snapshot whole;                  // ... after the save ran whole
        std::vector<SaveSteps::Step> steps;
        std::vector<std::string> files;  // the files it saves, as paths in the watched folder
        std::map<std::string, int> renamedAt; // the step that puts each in place
    };

    KilledSaveTest() : inputs(folder.makeFolder("in")) {}

    // kestrand-pick in the inputs' folder with the user folders of this test.
    PickSetup setup(std::vector<std::string> environment = {}) const
    {
        environment.push_back("XDG_STATE_HOME=" + folder.file("state"));
        environment.push_back("XDG_CACHE_HOME=" + folder.file("cache"));
        return {.folder = inputs, .environment = environment};
    }
    Outcome pick(const std::vector<std::string> &arguments) const { return PickProcess::run(arguments, setup()); }
    // The same pick with no saved file read or written.
    Outcome pickWithoutIndex(std::vector<std::string> arguments) const
    {
        arguments.push_back("--no-index");
        return PickProcess::run(arguments, {.folder = inputs, .environment = {"XDG_CACHE_HOME=" + folder.file("none")}});
    }

    // Runs arguments whole once from the watched folder as it is now, noting what it saves and when.
    Save learn(const SaveSteps &watched, const std::vector<std::string> &arguments) const
    {
        return learn(watched, arguments, setup());
    }
    Save learn(const SaveSteps &watched, const std::vector<std::string> &arguments, const PickSetup &how) const
    {
        Save save;
        save.start = watched.snapshot();
        save.steps = watched.runWhole(arguments, how);
        save.whole = watched.snapshot();
        for (const std::string &path : SaveSteps::renamedOnto(save.steps)) {
            const std::string name = path.substr(watched.folder().size() + 1);
            save.files.push_back(name);
            save.renamedAt[name] = SaveSteps::renameOnto(save.steps, path);
        }
        return save;
    }

    // Runs arguments ended at each step of save in turn, each time from save.start. Each ended run must leave every
    // file it saves as it was up to the step that renames the new one into place, and as the whole run left it
    // from then on. next(step, ended) then runs what follows the ended run; after it nothing may be left beside
    // the saved files.
    void endAtEveryStep(const SaveSteps &watched, const Save &save, const std::vector<std::string> &arguments,
                        const std::function<void(int step, const Outcome &ended)> &next) const
    {
        endAtEveryStep(watched, save, arguments, setup(), next);
    }
    void endAtEveryStep(const SaveSteps &watched, const Save &save, const std::vector<std::string> &arguments,
                        const PickSetup &how, const std::function<void(int step, const Outcome &ended)> &next) const
    {
        for (int step = 1; step <= int(save.steps.size()); ++step) {
            SCOPED_TRACE("ended before step " + std::to_string(step) + " (" + save.steps[step - 1].call + " " +
                         save.steps[step - 1].path + ")");
            watched.restore(save.start);
            const Outcome ended = watched.runEndedAt(step, arguments, how);
            ASSERT_EQ(ended.signal, SIGKILL) << ended.err;
            const Snapshot left = watched.snapshot();
            for (const std::string &file : save.files) {
                const Snapshot &expected = step <= save.renamedAt.at(file) ? save.start : save.whole;
                const auto was = expected.find(file);
                const auto is = left.find(file);
                ASSERT_EQ(is != left.end(), was != expected.end()) << file;
                if (is != left.end())
                    EXPECT_TRUE(is->second == was->second) << file << " is neither the old file nor the new one";
            }
            next(step, ended);
            EXPECT_EQ(SaveSteps::leftovers(watched.snapshot()), std::vector<std::string>{}) << "left by the ended run";
        }
    }

    TempFolder folder;
    std::string inputs;
};

// A deal ended anywhere in its save leaves the deck's round as it was or as that deal made it, never damaged; the
// next deal removes the ended one's temporary file.
TEST_F(KilledSaveTest, AnEndedDealLeavesTheOldStateOrTheNewOneWhole)
{
    folder.write("in/deck.txt", numberedLines(20));
    ASSERT_EQ(pick({"--deal", "-n", "3", "-s", "11", "deck.txt"}).exitCode, 0);
    const SaveSteps watched(folder.file("state"));
    const std::vector<std::string> deal = {"--deal", "-n", "3", "-s", "12", "deck.txt"};
    const Save save = learn(watched, deal);
    ASSERT_EQ(save.files.size(), 1u);

    endAtEveryStep(watched, save, deal, [&](int step, const Outcome &) {
        const Outcome status = pick({"--deal-status", "deck.txt"});
        EXPECT_EQ(status.err, "");
        const bool saved = step > save.renamedAt.at(save.files.front());
        EXPECT_EQ(status.out, saved ? "deck.txt: round 1, 14 of 20 lines left\n"
                                    : "deck.txt: round 1, 17 of 20 lines left\n");
        EXPECT_EQ(pick(deal).exitCode, 0);
    });
}

// Black box, the cards of the round: a deal ended at any step of its save neither deals a card twice in the round
// nor loses one. Its own cards may come again in a later deal only when it never saved them as dealt.
TEST_F(KilledSaveTest, AnEndedDealLosesNoCardAndDealsNoneTwice)
{
    const std::vector<std::string> deck = outputLines(numberedLines(20));
    folder.write("in/deck.txt", numberedLines(20));
    const Outcome first = pick({"--deal", "-n", "3", "deck.txt"});
    ASSERT_EQ(first.exitCode, 0);
    const SaveSteps watched(folder.file("state"));
    const std::vector<std::string> deal = {"--deal", "-n", "3", "-s", "12", "deck.txt"};
    const Save save = learn(watched, deal);
    ASSERT_EQ(save.files.size(), 1u);

    endAtEveryStep(watched, save, deal, [&](int step, const Outcome &ended) {
        // The deck's state is the old one or the new one (the test above): the rest of the round is 17 or 14 cards.
        const bool saved = step > save.renamedAt.at(save.files.front());
        const Outcome rest = pick({"--deal", "-n", saved ? "14" : "17", "deck.txt"});
        ASSERT_EQ(rest.exitCode, 0);
        std::vector<std::string> shown = outputLines(first.out);
        for (const std::string &line : outputLines(rest.out))
            shown.push_back(line);
        if (saved) {
            for (const std::string &line : outputLines(ended.out))
                shown.push_back(line);
        }
        EXPECT_EQ(sorted(shown), sorted(deck));
    });
}

// A large file's line index: a pick right after an ended save, and every one after it, is the pick without it.
TEST_F(KilledSaveTest, AnEndedIndexSaveLeavesNoIndexOrAWholeOne)
{
    folder.write("in/large.txt", variedLines(64 * 1024 * 1024 + 4096));
    const SaveSteps watched(folder.file("cache"));
    const std::vector<std::string> arguments = {"-s", "3", "-n", "4", "large.txt"};
    const Outcome expected = pickWithoutIndex(arguments);
    ASSERT_EQ(expected.exitCode, 0);
    const Save save = learn(watched, arguments);
    ASSERT_EQ(save.files.size(), 1u);

    endAtEveryStep(watched, save, arguments, [&](int, const Outcome &) {
        EXPECT_EQ(pick(arguments).out, expected.out);
        const Snapshot after = watched.snapshot();
        EXPECT_TRUE(after == save.whole) << described(after) << "instead of " << described(save.whole);
    });
}

// The counts of small files, one file for them all: an ended save keeps the counts saved before it.
TEST_F(KilledSaveTest, AnEndedCountsSaveKeepsTheCountsBeforeItOrTheNewOnesWhole)
{
    folder.write("in/a.txt", "alpha\nbeta\ngamma\n");
    folder.write("in/b.txt", "one\ntwo\r\n\nfour");
    ASSERT_EQ(pick({"-m", "line-all", "a.txt"}).exitCode, 0);
    const SaveSteps watched(folder.file("cache"));
    const std::vector<std::string> arguments = {"-m", "line-all", "-s", "3", "b.txt"};
    const Save save = learn(watched, arguments);
    ASSERT_EQ(save.files.size(), 1u);
    const std::vector<std::string> both = {"-s", "4", "-m", "line-all", "a.txt", "b.txt"};
    const Outcome expected = pickWithoutIndex(both);
    ASSERT_EQ(expected.exitCode, 0);

    endAtEveryStep(watched, save, arguments, [&](int, const Outcome &) {
        EXPECT_EQ(pick(both).out, expected.out);
        const Snapshot after = watched.snapshot();
        EXPECT_TRUE(after == save.whole) << described(after) << "instead of " << described(save.whole);
    });
}

// A gzip file's access points, found on its second run: an ended save leaves the note of the first run or the
// points, whole.
TEST_F(KilledSaveTest, AnEndedAccessPointsSaveLeavesTheNoteOrThePointsWhole)
{
    folder.write("in/text.txt", digitLines(10 * 1024 * 1024));
    ASSERT_EQ(PickProcess::runShell("gzip text.txt", {.folder = inputs}).exitCode, 0);
    // Past the size from which access points are kept.
    ASSERT_GT(std::filesystem::file_size(folder.file("in/text.txt.gz")), 4u * 1024 * 1024);
    const std::vector<std::string> arguments = {"-s", "5", "-n", "3", "text.txt.gz"};
    ASSERT_EQ(pick(arguments).exitCode, 0);
    const SaveSteps watched(folder.file("cache"));
    const Outcome expected = pickWithoutIndex(arguments);
    ASSERT_EQ(expected.exitCode, 0);
    const Save save = learn(watched, arguments);
    ASSERT_EQ(save.files.size(), 1u);
    ASSERT_NE(save.whole.at(save.files.front()), save.start.at(save.files.front()));

    endAtEveryStep(watched, save, arguments, [&](int, const Outcome &) {
        EXPECT_EQ(pick(arguments).out, expected.out);
        const Snapshot after = watched.snapshot();
        EXPECT_TRUE(after == save.whole) << described(after) << "instead of " << described(save.whole);
    });
}

// -o over an existing file: an ended run leaves the old text or the new one, and the next run into the same file
// removes what the ended one left beside it.
TEST_F(KilledSaveTest, AnEndedOutputLeavesTheOldTextOrTheNewOne)
{
    folder.write("in/deck.txt", numberedLines(40));
    folder.write("out/result.txt", "the old text\n");
    const SaveSteps watched(folder.file("out"));
    const std::vector<std::string> arguments = {"-s", "9", "-n", "5", "-o", folder.file("out/result.txt"),
                                                "deck.txt"};
    const Save save = learn(watched, arguments);
    ASSERT_EQ(save.files, std::vector<std::string>{"result.txt"});

    endAtEveryStep(watched, save, arguments, [&](int, const Outcome &) {
        EXPECT_EQ(pick(arguments).exitCode, 0);
        const Snapshot after = watched.snapshot();
        EXPECT_TRUE(after == save.whole) << described(after) << "instead of " << described(save.whole);
    });
}

// The window's settings file, stored as the window stores a value: an ended store leaves the old settings or the
// new ones, comments and other groups with them.
TEST_F(KilledSaveTest, AnEndedSettingsStoreLeavesTheOldSettingsOrTheNewOnes)
{
    const SaveSteps watched(folder.file("config"));
    folder.write("config/kestrand.ini", "# kept by hand\n[Window]\nwidth=640\n\n[Other]\nkey=value\n");
    const std::vector<std::string> store = {watched.folder(), "kestrand", "Window", "height", "480"};
    const PickSetup driver = {.program = KESTRAND_SETTINGS_WRITER_PATH};
    const Save save = learn(watched, store, driver);
    ASSERT_EQ(save.files, std::vector<std::string>{"kestrand.ini"});
    ASSERT_EQ(save.whole.at("kestrand.ini"),
              "# kept by hand\n[Window]\nwidth=640\nheight=480\n\n[Other]\nkey=value\n");

    endAtEveryStep(watched, save, store, driver, [&](int, const Outcome &) {
        ASSERT_EQ(PickProcess::run(store, driver).exitCode, 0);
        const Snapshot after = watched.snapshot();
        EXPECT_TRUE(after == save.whole) << described(after) << "instead of " << described(save.whole);
    });
}
