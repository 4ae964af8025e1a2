#pragma once

#include "core/memoryblock.h"
#include "draw/groupspill.h"
#include "draw/heldline.h"
#include "draw/keyblockpool.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RandomSource;

// count lines of each group, the groups told apart by a value of the line: without replacement the count lines
// with the smallest uniform keys of the group (every count-set equally likely, in random order), with replacement
// count independent draws. The draws themselves stay in memory, flat: a table of the groups found by a hash of
// their value, each group's keys (or its draws' positions) in one shared pool; the lines they hold go to a
// GroupSpill, which spills to temporary files past the memory limit. So the draw is the same line for line
// whether or not anything spilled, and a line costs no allocation of its own.
class GroupedDraws
{
public:
    struct Group
    {
        std::uint64_t ordinal = 0; // where its first line came, among all groups' first lines
        std::string value;
        std::vector<HeldLine> lines;     // by key without replacement, in the order of the draws with it
        std::vector<std::uint64_t> keys; // the lines' keys, without replacement
    };

    // What the lines the draws hold may take in memory before they spill; the draws themselves stay in memory.
    static constexpr std::size_t DefaultMemoryLimit = 16 * 1024 * 1024;

    GroupedDraws(RandomSource &random, std::uint64_t count, bool replace, std::size_t memoryLimit = DefaultMemoryLimit);
    // Draws whose keys are given with the lines (offerKeyed()), without replacement.
    explicit GroupedDraws(std::uint64_t count, std::size_t memoryLimit = DefaultMemoryLimit);

    void offer(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line);
    // The line with its own key: each group keeps the count lines of the smallest keys, as with drawn keys.
    void offerKeyed(std::string_view value, std::uint64_t key, std::string_view text, std::size_t source,
                    std::uint64_t line);
    bool spilled() const { return m_lines.spilled(); }
    // Hands each group over in the order their first lines came; the draws are left empty. Throws Failure when
    // spilled lines cannot be written or read back.
    void take(const std::function<void(Group &)> &each);

private:
    // A million groups' tables are looked up at random: huge pages spare most of the address translation misses,
    // dear on a virtual machine, and the page faults of filling them.
    template <typename T> using Table = std::vector<T, MemoryBlock::Allocator<T>>;

    struct Draw
    {
        // Where the value is in m_values; a value of at most 8 bytes is kept here instead, so that a line of its
        // group compares it with the draw the line needs anyway, without a cache miss in m_values.
        std::uint64_t valueAt = 0;
        std::uint32_t valueSize = 0;
        std::uint32_t held = 0;   // keys held, without replacement
        std::uint64_t keysAt = 0; // its block's place in m_keys, without replacement
        // Without replacement: once count lines are held, a line gets in only with a key below the largest held
        // one, so the lines that go by before the next one does are drawn at once and most lines cost no draw.
        // With replacement: the lines so far, the weight the draws' positions are measured in.
        std::uint64_t toPass = 0;
    };

    std::uint32_t groupOf(std::string_view value);
    std::string_view valueOf(const Draw &draw) const;
    void grow();
    void offerKeyed(std::uint32_t group, std::string_view text, std::size_t source, std::uint64_t line);
    // Keeps the line when its key is among the group's count smallest.
    void keep(std::uint32_t group, std::uint64_t key, std::string_view text, std::size_t source, std::uint64_t line);
    void offerReplacing(std::uint32_t group, std::string_view text, std::size_t source, std::uint64_t line);
    // Room for one more key of group, moving its keys to a block twice the size when theirs is full.
    void makeRoom(Draw &draw);
    std::size_t blockOf(std::uint64_t held) const;
    void compactKeys();
    // Whether a group still holds its line of order; with replacement as markTaken() last found.
    bool holds(std::uint32_t group, std::uint64_t order) const;
    void markTaken();
    void tidy();

    RandomSource *m_random; // none when the keys are given
    std::uint64_t m_count;
    bool m_replace;
    std::size_t m_limit;
    Table<Draw> m_draws;
    std::basic_string<char, std::char_traits<char>, MemoryBlock::Allocator<char>> m_values;
    // (the hash's upper half, group + 1) in each slot, 0 when free; half full at most, so a line's look-up is a
    // hash and mostly one comparison.
    Table<std::uint64_t> m_slots;
    // Without replacement each group's keys as a max-heap, in a block of a power of two (at most count) keys.
    KeyBlockPool m_keys;
    // With replacement count draws of each group at group * count: (the line count at which the draw next takes
    // a line, draw) as a min-heap, and the order of the line each draw holds.
    Table<std::pair<double, std::uint64_t>> m_due;
    Table<std::uint64_t> m_taken;
    std::uint64_t m_nextOrder = 0;
    std::vector<bool> m_takenOrders; // by order: whether a draw holds the line
    GroupSpill m_lines;
};
