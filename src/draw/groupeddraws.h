#pragma once

#include "draw/groupspill.h"
#include "draw/heldline.h"
#include "draw/replacementslots.h"
#include "draw/smallestkeys.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RandomSource;

// count lines of each group, the groups told apart by a value of the line: without replacement the count lines
// with the smallest uniform keys of the group (every count-set equally likely, in random order), with replacement
// count independent draws. A group costs its count lines and its value, and a line's value is looked up without
// being copied.
class GroupedDraws
{
public:
    // lines in the order drawn; keys: the lines' keys, without replacement.
    using Group = GroupSpill::Group;

    // What the groups may hold in memory before they spill (without replacement).
    static constexpr std::size_t DefaultMemoryLimit = 32 * 1024 * 1024;

    GroupedDraws(RandomSource &random, std::uint64_t count, bool replace, std::size_t memoryLimit = DefaultMemoryLimit);

    void offer(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line);
    bool spilled() const { return m_spill != nullptr; }
    // Hands each group over in the order their first lines came; the draws are left empty. Throws Failure when
    // spilled lines cannot be written or read back.
    void take(const std::function<void(Group &)> &each);

private:
    struct Draw
    {
        std::string value;
        SmallestKeys<std::uint64_t> keyed;
        ReplacementSlots slots;
        // Once K lines are held, a line gets in only with a key below the largest held one: the lines that go by
        // before the next one does are drawn at once, so most lines cost no draw.
        std::uint64_t toPass = 0;
    };

    // Moves every group's held lines, with their keys, to the spill, which takes every line from then on.
    void spill();

    RandomSource &m_random;
    std::uint64_t m_count;
    bool m_replace;
    std::size_t m_limit;
    std::size_t m_heldBytes = 0; // an estimate of what the groups hold
    std::unique_ptr<GroupSpill> m_spill;
    std::uint64_t m_spilledLines = 0; // lines since the spill began, for the new groups' ordinals
    // The group of value: an open-addressed table of (hash, group + 1) pairs, half full at most, so a line's
    // look-up is a hash and mostly one comparison.
    std::size_t find(std::string_view value, std::uint64_t hash);
    void grow();
    std::vector<std::pair<std::uint64_t, std::size_t>> m_slots;
    std::vector<Draw> m_groups;
};
