#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// The cards of a deck, in the order of its lines: a line is known by its text and by how many equal lines came
// before it, never by its place. A line added anywhere is then a card the deal has not seen, a deleted line's card
// is gone, an edited line is a new card, and nothing else moves.
class DealCards
{
public:
    void add(std::string_view line);
    const std::vector<std::uint64_t> &cards() const { return m_cards; }
    std::vector<std::uint64_t> take() { return std::move(m_cards); }

private:
    std::vector<std::uint64_t> m_cards;
    // Lines seen so far, by their text's hash, and how often.
    std::unordered_map<std::uint64_t, std::uint32_t> m_seen;
};
