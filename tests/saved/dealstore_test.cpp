#include "draw/dealcards.h"
#include "saved/dealstore.h"
#include "draw/randomsource.h"
#include "fakes/tempfolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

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

DealStore::Deck deckOf(const std::string &file, int lines)
{
    DealCards cards;
    for (int i = 0; i < lines; ++i)
        cards.add("line " + std::to_string(i));
    return {{file}, cards.take()};
}

class DealStoreTest : public testing::Test
{
protected:
    TempFolder m_temp;
    std::string m_state = m_temp.file("state/kestrand");
    std::string m_file = m_temp.write("questions.txt", "the file's own text is not read by the store\n");
    Messages m_messages;
};

} // namespace

// Runs one after another, each with a store of its own, deal a whole round without a repeat; the status tells
// what is left; a reset starts over.
TEST_F(DealStoreTest, RemembersTheRoundAcrossRuns)
{
    const DealStore::Deck deck = deckOf(m_file, 30);
    std::set<std::size_t> seen;
    for (int run = 0; run < 10; ++run) {
        DealStore store(m_state, m_messages.report());
        RandomSource random = RandomSource::seeded(std::uint64_t(run));
        for (const std::size_t place : store.deal(deck, 3, random))
            EXPECT_TRUE(seen.insert(place).second) << "card " << place << " came twice in run " << run;
    }
    EXPECT_EQ(seen.size(), 30u);
    DealStore store(m_state, m_messages.report());
    DealDeck::Status status = store.status(deck);
    EXPECT_EQ(status.left, 0u);
    EXPECT_EQ(status.round, 1u);
    RandomSource random = RandomSource::seeded(99);
    store.deal(deck, 1, random);
    status = store.status(deck);
    EXPECT_EQ(status.left, 29u);
    EXPECT_EQ(status.round, 2u);
    store.reset(deck.files);
    status = store.status(deck);
    EXPECT_EQ(status.left, 30u);
    EXPECT_EQ(status.round, 1u);
    EXPECT_TRUE(m_messages.said.empty());
}

// A deck is known by its files' real paths: a symbolic link to the file deals from the same deck, another file
// from its own.
TEST_F(DealStoreTest, KeysTheDeckByTheRealPaths)
{
    const std::string link = m_temp.file("link.txt");
    ASSERT_EQ(::symlink(m_file.c_str(), link.c_str()), 0);
    const std::string other = m_temp.write("other.txt", "x\n");
    DealStore store(m_state, m_messages.report());
    RandomSource random = RandomSource::seeded(3);
    store.deal(deckOf(m_file, 10), 4, random);
    EXPECT_EQ(store.status(deckOf(link, 10)).left, 6u);
    EXPECT_EQ(store.status(deckOf(other, 10)).left, 10u);
    EXPECT_EQ(store.status({{other, m_file}, deckOf(m_file, 10).cards}).left, 10u);
}

// Twenty runs at once on one deck of fifteen lines, each with its own store and lock descriptor: the first
// fifteen deals are the whole first round and the five after it differ too.
TEST_F(DealStoreTest, ConcurrentRunsNeverRepeatWithinARound)
{
    const DealStore::Deck deck = deckOf(m_file, 15);
    std::vector<std::size_t> dealt(20);
    std::vector<std::thread> runs;
    for (std::size_t run = 0; run < dealt.size(); ++run) {
        runs.emplace_back([&, run] {
            DealStore store(m_state, m_messages.report());
            RandomSource random = RandomSource::seeded(run + 1000);
            dealt[run] = store.deal(deck, 1, random).at(0);
        });
    }
    for (std::thread &run : runs)
        run.join();
    std::map<std::size_t, int> times;
    for (const std::size_t place : dealt)
        ++times[place];
    EXPECT_EQ(times.size(), 15u) << "every card of the first round came";
    EXPECT_EQ(std::count_if(times.begin(), times.end(), [](const auto &t) { return t.second == 2; }), 5);
    EXPECT_TRUE(std::all_of(times.begin(), times.end(), [](const auto &t) { return t.second <= 2; }));
    DealStore store(m_state, m_messages.report());
    const DealDeck::Status status = store.status(deck);
    EXPECT_EQ(status.round, 2u);
    EXPECT_EQ(status.left, 10u);
    EXPECT_TRUE(m_messages.said.empty());
}

namespace {

struct DamageCase
{
    const char *name;
    std::function<std::string(const std::string &)> damage;
    const char *reason;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DealStoreDamage : public testing::TestWithParam<DamageCase>
{
};

} // namespace

// A damaged or foreign state file is told once, with its reason, and replaced by a fresh deal.
TEST_P(DealStoreDamage, ResetsTheDealOnceAndSaysWhy)
{
    const DamageCase &c = GetParam();
    TempFolder temp;
    const std::string file = temp.write("prompts.txt", "x\n");
    const std::string state = temp.file("state");
    const DealStore::Deck deck = deckOf(file, 8);
    Messages messages;
    DealStore store(state, messages.report());
    RandomSource random = RandomSource::seeded(11);
    store.deal(deck, 5, random);
    const std::string path = store.stateFile(deck.files);
    const std::string damaged = c.damage(TempFolder::read(path));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;

    const std::vector<std::size_t> picked = store.deal(deck, 2, random);
    EXPECT_EQ(picked.size(), 2u);
    ASSERT_EQ(messages.said.size(), 1u);
    EXPECT_EQ(messages.said[0], "the deal for " + file + " was reset: " + c.reason);
    const DealDeck::Status status = store.status(deck);
    EXPECT_EQ(status.round, 1u);
    EXPECT_EQ(status.left, 6u);
    EXPECT_EQ(messages.said.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DealStoreDamage,
    testing::Values(DamageCase{"Empty", [](const std::string &) { return std::string(); },
                               "its state file is damaged (it ends before its header)"},
                    DamageCase{"CutShort", [](const std::string &t) { return t.substr(0, t.size() - 30); },
                               "its state file is damaged (it ends before its cards)"},
                    DamageCase{"Garbage",
                               [](const std::string &) {
                                   return std::string("\x7f"
                                                      "ELF\x02\x01\x01\n\0\0",
                                                      10);
                               },
                               "its state file is damaged (no header)"},
                    DamageCase{"OtherVersion",
                               [](const std::string &t) { return "kestrand deal 2\n" + t.substr(t.find('\n') + 1); },
                               "its state file was written by another version (kestrand deal 2)"},
                    DamageCase{"CardChanged",
                               [](const std::string &t) {
                                   std::string changed = t;
                                   const std::size_t card = changed.find("\nend ") - 1; // the last card's last digit
                                   changed[card] = changed[card] == '0' ? '1' : '0';
                                   return changed;
                               },
                               "its state file is damaged (checksum)"},
                    DamageCase{"RoundNotANumber",
                               [](const std::string &t) {
                                   std::string changed = t;
                                   changed.replace(changed.find("round 1"), 7, "round x");
                                   return changed;
                               },
                               "its state file is damaged (round)"}),
    [](const testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

// A state folder the user may not write: the runs still deal, as fresh deals, and the store says once that it
// cannot remember.
TEST_F(DealStoreTest, UnwritableStateFolderStillDealsAndSaysSoOnceUnprivileged)
{
    const std::string parent = m_temp.makeFolder("locked");
    ASSERT_EQ(::chmod(parent.c_str(), 0500), 0);
    for (const std::string &folder : {parent + "/kestrand", parent}) {
        Messages messages;
        DealStore store(folder, messages.report());
        RandomSource random = RandomSource::seeded(8);
        const DealStore::Deck deck = deckOf(m_file, 6);
        const std::vector<std::size_t> picked = store.deal(deck, 6, random);
        EXPECT_EQ(std::set<std::size_t>(picked.begin(), picked.end()).size(), 6u);
        store.deal(deckOf(m_temp.write("second.txt", "y\n"), 3), 1, random);
        EXPECT_EQ(store.status(deck).left, 6u) << "nothing was remembered";
        ASSERT_EQ(messages.said.size(), 1u) << folder;
        EXPECT_EQ(messages.said[0].rfind("the deal for " + m_file + " cannot be remembered: Permission denied", 0), 0u)
            << messages.said[0];
    }
    ::chmod(parent.c_str(), 0700);
}
