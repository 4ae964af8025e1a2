#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class DealOrder;

// One deck's deal: its cards are 0..cards-1, and a round deals them in an order its seed decides (DealOrder). What
// is kept is the round, its seed and how many of its order were dealt: nothing per card while the deck stays as it
// was. When the deck changes (rebased()), the cards still to come in the round are kept as a bitmap, a bit a card,
// and dealt in a fresh order after them. Cards a run gave just before a round ended wait at the end of the next
// round (its tail), so a run gives no card twice unless it asks for more cards than the deck holds.
class DealDeck
{
public:
    struct Status
    {
        std::uint64_t left = 0;  // cards not yet dealt in this round
        std::uint64_t round = 1; // counted from 1
        std::uint64_t total = 0; // cards in the deck
    };

    // Where kept old cards lie among the new ones: old start..start+length-1 are now newStart.. on.
    struct Segment
    {
        std::uint64_t oldStart = 0;
        std::uint64_t newStart = 0;
        std::uint64_t length = 0;
    };

    // The seed of a round's order, given its number.
    using SeedFor = std::function<std::uint64_t(std::uint64_t round)>;
    // Whether a card takes part (empty lines when they are skipped do not); an empty function: every card.
    using IsCard = std::function<bool(std::uint64_t card)>;

    DealDeck() = default;
    // A deck at the start of round 1.
    DealDeck(std::uint64_t cards, std::uint64_t seed);
    // A deck as it was saved: rest (a bit per card, 64 a word, low bit first) empty when hasRest is false.
    DealDeck(std::uint64_t cards, std::uint64_t round, std::uint64_t seed, std::uint64_t dealt, bool hasRest,
             std::vector<std::uint64_t> rest, std::vector<std::uint64_t> tail);

    // Deals up to count cards and returns them in the order dealt. Cards that are not cards (isCard) are passed
    // over as they come up. When the round ends a new one starts with seedFor(its number); nothing is dealt from a
    // deck without a card.
    std::vector<std::uint64_t> deal(std::size_t count, const SeedFor &seedFor, const IsCard &isCard = {});
    Status status(const IsCard &isCard = {}) const;
    // The deck laid out anew over cards cards: the kept old cards (segments) keep whether they were dealt in this
    // round, every other card is still to come, and what is to come is dealt in the order of seed.
    DealDeck rebased(std::uint64_t cards, const std::vector<Segment> &segments, std::uint64_t seed) const;

    std::uint64_t cards() const { return m_cards; }
    std::uint64_t round() const { return m_round; }
    std::uint64_t seed() const { return m_seed; }
    std::uint64_t dealt() const { return m_dealt; }
    bool hasRest() const { return m_hasRest; }
    const std::vector<std::uint64_t> &rest() const { return m_rest; }
    const std::vector<std::uint64_t> &tail() const { return m_tail; }

private:
    // The cards the round's order runs over: all of them, or those in rest.
    std::uint64_t orderSize() const;
    // The card at position of the round: of the order, then of the tail.
    std::uint64_t cardAt(const DealOrder &order, std::uint64_t position) const;
    void indexRest();

    std::uint64_t m_cards = 0;
    std::uint64_t m_round = 1;
    std::uint64_t m_seed = 0;
    std::uint64_t m_dealt = 0; // positions of the round passed: the order's, then the tail's
    bool m_hasRest = false;
    std::vector<std::uint64_t> m_rest;
    std::vector<std::uint64_t> m_restRanks; // the set bits of rest before each word
    std::vector<std::uint64_t> m_tail;
};
