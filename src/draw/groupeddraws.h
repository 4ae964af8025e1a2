#pragma once

#include "draw/heldline.h"
#include "draw/replacementslots.h"
#include "draw/smallestkeys.h"

#include <cstdint>
#include <functional>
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
    struct Group
    {
        std::string value;
        std::vector<HeldLine> lines; // in the order drawn
        std::vector<std::uint64_t> keys; // the lines' keys, without replacement
    };

    GroupedDraws(RandomSource &random, std::uint64_t count, bool replace);

    void offer(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line);
    std::size_t groups() const { return m_groups.size(); }
    // The groups in the order their first lines came; the draws are left empty.
    std::vector<Group> take();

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

    RandomSource &m_random;
    std::uint64_t m_count;
    bool m_replace;
    // The group of value: an open-addressed table of (hash, group + 1) pairs, half full at most, so a line's
    // look-up is a hash and mostly one comparison.
    std::size_t find(std::string_view value, std::uint64_t hash);
    void grow();
    std::vector<std::pair<std::uint64_t, std::size_t>> m_slots;
    std::vector<Draw> m_groups;
};
