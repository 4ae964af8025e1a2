#pragma once

#include "core/memoryblock.h"

#include <cstdint>

// The order in which a round deals its cards: a permutation of 0..count-1 that its seed alone decides, so a run
// needs to keep only the seed and how far the round got, never a list of cards. Decks up to ExactLimit cards are
// shuffled whole (Fisher-Yates over an unbiased generator): every order is equally likely. Larger decks would cost
// four bytes a card held at once, so their order is computed card by card through a keyed Feistel network over
// the next power of four, walking past the places beyond the deck; memory and time then do not grow with the deck.
// A shuffled deck is shuffled only as far as it is asked for: the forward shuffle settles position i at its step i,
// so a deal early in a round costs the steps up to it, not a step a card.
class DealOrder
{
public:
    static constexpr std::uint64_t ExactLimit = std::uint64_t(1) << 22;

    // exactLimit: the largest deck shuffled whole (lower only to try the other way on a small deck).
    DealOrder(std::uint64_t count, std::uint64_t seed, std::uint64_t exactLimit = ExactLimit);

    std::uint64_t count() const { return m_count; }
    // The card dealt at position (0-based, below count()).
    std::uint64_t at(std::uint64_t position) const;

    // The seed of a round dealt under a fixed seed: the seed, the round's number and the deck's contents decide
    // it, so a fixed seed repeats a sequence of deals from a fresh state while each round gets an order of its own.
    static std::uint64_t roundSeed(std::uint64_t seed, std::uint64_t round, std::uint64_t deckKey);

private:
    std::uint64_t permute(std::uint64_t value) const;
    // Carries the shuffle on through the step of position.
    void shuffleThrough(std::uint64_t position) const;

    std::uint64_t m_count = 0;
    bool m_exact = false;
    // The shuffle so far, for small decks: one more than the card at each place, 0 for a place no step touched yet
    // (which holds its own card). Grown on demand by at(), which stays const to its callers.
    mutable MemoryBlock m_places;
    mutable std::uint64_t m_steps = 0; // positions settled
    mutable std::uint64_t m_stream = 0; // the state of the shuffle's draws
    unsigned m_halfBits = 0;
    std::uint64_t m_keys[8]{};
};
