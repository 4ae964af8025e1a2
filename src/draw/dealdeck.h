#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RandomSource;

// One deck's deal: the round under way and the cards dealt in it. Only the dealt cards' identities are kept
// (sorted), so a deck of millions of lines costs eight bytes per dealt line and nothing per line still to come.
class DealDeck
{
public:
    struct Status
    {
        std::uint64_t left = 0;  // cards not yet dealt in this round
        std::uint64_t round = 1; // counted from 1
        std::uint64_t total = 0; // cards in the deck
    };

    DealDeck() = default;
    // dealt: sorted, without repeats.
    DealDeck(std::uint64_t round, std::vector<std::uint64_t> dealt);

    // Deals up to count cards of cards (the deck as it is now, in file order) and returns their places in cards,
    // in the order dealt. Each card not yet dealt in the round is equally likely at each deal. When the round
    // runs out a new one starts and the deal goes on there, giving first the cards this call has not given: a
    // call never gives a card twice unless count exceeds the deck. Cards no longer in the deck are forgotten.
    std::vector<std::size_t> deal(const std::vector<std::uint64_t> &cards, std::size_t count, RandomSource &random);
    Status status(const std::vector<std::uint64_t> &cards) const;

    std::uint64_t round() const { return m_round; }
    const std::vector<std::uint64_t> &dealt() const { return m_dealt; }

private:
    std::uint64_t m_round = 1;
    std::vector<std::uint64_t> m_dealt;
};
