#include "saved/dealstore.h"
#include "fakes/tempfolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct Messages
{
    std::mutex lock;
    std::vector<std::string> said;
    DealStore::Report report()
    {
        return [this](const std::string &message) {
            std::lock_guard<std::mutex> hold(lock);
            said.push_back(message);
        };
    }
};

// A state of one deck: its files (real paths, sorted), and a deck part way through round 3 after a change.
DealStateFile::State stateOf(const std::vector<std::string> &paths, std::uint64_t dealt)
{
    DealStateFile::State state;
    for (const std::string &path : paths)
        state.files.push_back({path, {1, 2, 30, 4, 5, 6, 7}, 30, 0, true, 0xabcdef});
    const std::uint64_t cards = 30 * paths.size();
    std::vector<std::uint64_t> rest((cards + 63) / 64, 0);
    rest[0] = 0x0f0f0f;
    state.deck = DealDeck(cards, 3, 0x5eed, dealt, true, rest, {1});
    return state;
}

bool sameState(const DealStateFile::State &a, const DealStateFile::State &b)
{
    return a.files == b.files && a.deck.cards() == b.deck.cards() && a.deck.round() == b.deck.round() &&
           a.deck.seed() == b.deck.seed() && a.deck.dealt() == b.deck.dealt() && a.deck.rest() == b.deck.rest() &&
           a.deck.tail() == b.deck.tail();
}

class DealStoreTest : public testing::Test
{
protected:
    TempFolder m_temp;
    std::string m_state = m_temp.file("state/kestrand");
    std::string m_a = m_temp.write("a.txt", "a\n");
    std::string m_b = m_temp.write("b.txt", "b\n");
    std::string m_c = m_temp.write("c.txt", "c\n");
    Messages m_messages;
};

} // namespace

// What a run keeps is written by its commit, and read back as it was by the next run; what a run drops, or keeps
// without committing, is not.
TEST_F(DealStoreTest, WritesWhatIsKeptOnlyOnCommit)
{
    const std::vector<std::string> deck = DealStore::deckPaths({m_a});
    {
        DealStore store(m_state, m_messages.report());
        EXPECT_FALSE(store.load(deck, "a.txt"));
        store.keep(deck, "a.txt", stateOf(deck, 4));
        store.drop();
    }
    {
        DealStore store(m_state, m_messages.report());
        EXPECT_FALSE(store.load(deck, "a.txt")) << "a dropped state was written";
        store.keep(deck, "a.txt", stateOf(deck, 5));
    }
    {
        DealStore store(m_state, m_messages.report());
        EXPECT_FALSE(store.load(deck, "a.txt")) << "a state was written without a commit";
        store.keep(deck, "a.txt", stateOf(deck, 6));
        EXPECT_TRUE(sameState(*store.load(deck, "a.txt"), stateOf(deck, 6))) << "the run sees what it kept";
        store.commit();
    }
    DealStore store(m_state, m_messages.report());
    const std::optional<DealStateFile::State> loaded = store.load(deck, "a.txt");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(sameState(*loaded, stateOf(deck, 6)));
    EXPECT_TRUE(m_messages.said.empty());
}

// A deck is the set of its files: the order and repeats of the list do not matter, and a deck of files not seen
// together before starts from the largest deck of some of them.
TEST_F(DealStoreTest, KnowsADeckByTheSetOfItsFiles)
{
    EXPECT_EQ(DealStore::deckPaths({m_b, m_a, m_b}), DealStore::deckPaths({m_a, m_b}));
    const std::vector<std::string> ab = DealStore::deckPaths({m_a, m_b});
    const std::vector<std::string> a = DealStore::deckPaths({m_a});
    {
        DealStore store(m_state, m_messages.report());
        store.keep(a, "a.txt", stateOf(a, 2));
        store.keep(ab, "a.txt, b.txt", stateOf(ab, 9));
        store.commit();
    }
    DealStore store(m_state, m_messages.report());
    const std::vector<std::string> abc = DealStore::deckPaths({m_c, m_b, m_a});
    const std::optional<DealStateFile::State> joined = store.load(abc, "c.txt, b.txt, a.txt");
    ASSERT_TRUE(joined);
    EXPECT_TRUE(sameState(*joined, stateOf(ab, 9)));
    EXPECT_FALSE(store.load(DealStore::deckPaths({m_c}), "c.txt"));
}

// A deck started over is round 1 with nothing dealt, not the state of a smaller deck of its files.
TEST_F(DealStoreTest, ResetStartsTheDeckOver)
{
    const std::vector<std::string> ab = DealStore::deckPaths({m_a, m_b});
    const std::vector<std::string> a = DealStore::deckPaths({m_a});
    {
        DealStore store(m_state, m_messages.report());
        store.keep(a, "a.txt", stateOf(a, 2));
        store.keep(ab, "a.txt, b.txt", stateOf(ab, 9));
        store.commit();
        store.reset(ab, "a.txt, b.txt");
    }
    DealStore store(m_state, m_messages.report());
    const std::optional<DealStateFile::State> loaded = store.load(ab, "a.txt, b.txt");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->deck.round(), 1u);
    EXPECT_EQ(loaded->deck.dealt(), 0u);
    EXPECT_EQ(loaded->deck.cards(), 0u);
    EXPECT_TRUE(m_messages.said.empty());
}

// A run holds the folder's lock from its first look to its commit: a run started meanwhile sees what it kept.
TEST_F(DealStoreTest, ARunStartedMeanwhileSeesTheCommittedState)
{
    const std::vector<std::string> deck = DealStore::deckPaths({m_a});
    DealStore first(m_state, m_messages.report());
    EXPECT_FALSE(first.load(deck, "a.txt"));
    std::optional<DealStateFile::State> seen;
    std::thread second([&] {
        DealStore store(m_state, m_messages.report());
        seen = store.load(deck, "a.txt");
    });
    first.keep(deck, "a.txt", stateOf(deck, 7));
    first.commit();
    second.join();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(sameState(*seen, stateOf(deck, 7)));
}

namespace {

struct DamageCase
{
    const char *name;
    std::function<void(const std::string &path)> damage;
    const char *reason;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DealStoreDamage : public testing::TestWithParam<DamageCase>
{
};

std::string replaced(const std::string &path, const std::string &from, const std::string &to)
{
    std::string text = TempFolder::read(path);
    text.replace(text.find(from), from.size(), to);
    return text;
}

void overwrite(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

// A state that cannot be used costs one message naming its file and why, for a deal (which starts over and
// replaces it) as for a status (which only tells); it is never trusted.
TEST_P(DealStoreDamage, IsToldOnceNamingItsFile)
{
    const DamageCase &c = GetParam();
    TempFolder temp;
    const std::string file = temp.write("prompts.txt", "x\n");
    const std::string state = temp.file("state");
    const std::vector<std::string> deck = DealStore::deckPaths({file});
    std::string path;
    {
        DealStore store(state, {});
        store.keep(deck, "prompts.txt", stateOf(deck, 5));
        store.commit();
        path = store.stateFile(deck);
    }
    c.damage(path);
    for (const DealStore::Purpose purpose : {DealStore::Purpose::Status, DealStore::Purpose::Deal}) {
        Messages messages;
        DealStore store(state, messages.report());
        EXPECT_FALSE(store.load(deck, "prompts.txt", purpose));
        const bool deal = purpose == DealStore::Purpose::Deal;
        // A deal replaces the state; a status leaves it for the next deal to tell of.
        if (deal) {
            store.keep(deck, "prompts.txt", stateOf(deck, 1));
            store.commit();
        }
        ASSERT_EQ(messages.said.size(), 1u) << testing::PrintToString(messages.said);
        EXPECT_EQ(messages.said[0], "the saved deal of prompts.txt" +
                                        std::string(deal ? " cannot be used, it starts over: " : " cannot be used: ") +
                                        path + ": " + c.reason);
    }
    Messages messages;
    DealStore store(state, messages.report());
    EXPECT_TRUE(store.load(deck, "prompts.txt"));
    EXPECT_TRUE(messages.said.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DealStoreDamage,
    testing::Values(DamageCase{"Empty", [](const std::string &p) { overwrite(p, ""); },
                               "damaged (it ends before its header)"},
                    DamageCase{"CutShort",
                               [](const std::string &p) {
                                   const std::string text = TempFolder::read(p);
                                   overwrite(p, text.substr(0, text.size() - 30));
                               },
                               "damaged (it ends before its tail)"},
                    DamageCase{"Garbage", [](const std::string &p) { overwrite(p, std::string("\x7f" "ELF\x02\n\0\0", 8)); },
                               "damaged (no header)"},
                    DamageCase{"OtherVersion",
                               [](const std::string &p) { overwrite(p, replaced(p, "kestrand deal 2", "kestrand deal 1")); },
                               "written by another version (kestrand deal 1)"},
                    DamageCase{"SeedChanged",
                               [](const std::string &p) { overwrite(p, replaced(p, "seed 0", "seed 1")); },
                               "damaged (checksum)"},
                    DamageCase{"RoundNotANumber",
                               [](const std::string &p) { overwrite(p, replaced(p, "round 3", "round x")); },
                               "damaged (round)"}),
    [](const testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

// A state that is a folder cannot be read or replaced: one message for the run, not one for each.
TEST_F(DealStoreTest, AStateThatIsAFolderIsToldOnce)
{
    const std::vector<std::string> deck = DealStore::deckPaths({m_a});
    DealStore store(m_state, m_messages.report());
    ASSERT_EQ(::mkdir(m_state.substr(0, m_state.rfind('/')).c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(m_state.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(store.stateFile(deck).c_str(), 0700), 0);
    EXPECT_FALSE(store.load(deck, "a.txt"));
    store.keep(deck, "a.txt", stateOf(deck, 1));
    store.commit();
    ASSERT_EQ(m_messages.said.size(), 1u) << testing::PrintToString(m_messages.said);
    EXPECT_EQ(m_messages.said[0], "the saved deal of a.txt cannot be used, it starts over: Path/File access error: Is a "
                                  "directory: " +
                                      store.stateFile(deck));
}

// A state folder the user may not write: nothing is remembered, and the store says so once for all its decks.
TEST_F(DealStoreTest, UnwritableStateFolderIsToldOnceUnprivileged)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string parent = m_temp.makeFolder("locked");
    ASSERT_EQ(::chmod(parent.c_str(), 0500), 0);
    for (const std::string &folder : {parent + "/kestrand", parent}) {
        Messages messages;
        DealStore store(folder, messages.report());
        for (const std::string &file : {m_a, m_b}) {
            const std::vector<std::string> deck = DealStore::deckPaths({file});
            EXPECT_FALSE(store.load(deck, file));
            store.keep(deck, file, stateOf(deck, 1));
        }
        store.commit();
        EXPECT_FALSE(store.load(DealStore::deckPaths({m_a}), m_a)) << "nothing was remembered";
        ASSERT_EQ(messages.said.size(), 1u) << folder;
        EXPECT_EQ(messages.said[0].rfind("the deal of " + m_a + " cannot be remembered: ", 0), 0u) << messages.said[0];
    }
    ::chmod(parent.c_str(), 0700);
}
