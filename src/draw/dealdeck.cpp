/*
 * Deals a deck's cards round after round in seeded orders while keeping only a little state.
 * cardAt maps a position to a card, either through the DealOrder over all cards or over the cards
 * set in the rest bitmap, or else into the tail. indexRest must run after any change to rest so
 * that the rank look-ups stay valid. deal() advances the round when the order and tail run out,
 * status() counts what is left, and rebased() carries the round's progress over to a changed deck.
 */
#include "draw/dealdeck.h"

#include "draw/dealorder.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_set>

namespace {

std::size_t wordsFor(std::uint64_t bits) { return std::size_t((bits + 63) / 64); }
bool bitAt(const std::vector<std::uint64_t> &bits, std::uint64_t i) { return (bits[std::size_t(i / 64)] >> (i % 64)) & 1; }
void setBit(std::vector<std::uint64_t> &bits, std::uint64_t i) { bits[std::size_t(i / 64)] |= std::uint64_t(1) << (i % 64); }
void clearBit(std::vector<std::uint64_t> &bits, std::uint64_t i)
{
    bits[std::size_t(i / 64)] &= ~(std::uint64_t(1) << (i % 64));
}

std::vector<std::uint64_t> allSet(std::uint64_t count)
{
    std::vector<std::uint64_t> bits(wordsFor(count), ~std::uint64_t(0));
    // Unused high bits of the last word stay zero, so popcount counts only real cards: 70 cards
    // give two words, the second 0x3F.
    if (count % 64 != 0)
        bits.back() = (std::uint64_t(1) << (count % 64)) - 1;
    return bits;
}

} // namespace

DealDeck::DealDeck(std::uint64_t cards, std::uint64_t seed) : m_cards(cards), m_seed(seed) {}

DealDeck::DealDeck(std::uint64_t cards, std::uint64_t round, std::uint64_t seed, std::uint64_t dealt, bool hasRest,
                   std::vector<std::uint64_t> rest, std::vector<std::uint64_t> tail)
    : m_cards(cards), m_round(round == 0 ? 1 : round), m_seed(seed), m_dealt(dealt), m_hasRest(hasRest),
      m_rest(std::move(rest)), m_tail(std::move(tail))
{
    // The bitmap is cut or padded to exactly one bit per card, so rank look-ups and popcounts
    // never run past the deck.
    if (m_hasRest)
        m_rest.resize(wordsFor(m_cards));
    indexRest();
    // A saved count is clamped to the length of the round.
    m_dealt = std::min(m_dealt, orderSize() + m_tail.size());
}

void DealDeck::indexRest()
{
    m_restRanks.clear();
    if (!m_hasRest)
        return;
    std::uint64_t before = 0;
    m_restRanks.reserve(m_rest.size());
    for (const std::uint64_t word : m_rest) {
        // Each entry holds the set bits in the words before it: words with 3, 0 and 5 bits give
        // the ranks 0, 3 and 3.
        m_restRanks.push_back(before);
        before += std::uint64_t(std::popcount(word));
    }
}

std::uint64_t DealDeck::orderSize() const
{
    if (!m_hasRest)
        return m_cards;
    // An empty rest has no last word to read, so it is taken as 0.
    return m_rest.empty() ? 0 : m_restRanks.back() + std::uint64_t(std::popcount(m_rest.back()));
}

std::uint64_t DealDeck::cardAt(const DealOrder &order, std::uint64_t position) const
{
    // Positions past the order fall in the tail, which comes in the order it is stored.
    if (position >= order.count())
        return m_tail[std::size_t(position - order.count())];
    const std::uint64_t nth = order.at(position);
    if (!m_hasRest)
        return nth;
    // The nth card still in rest: its word by the ranks, then its bit.
    const std::size_t word = std::size_t(std::upper_bound(m_restRanks.begin(), m_restRanks.end(), nth) -
                                         m_restRanks.begin() - 1);
    std::uint64_t bits = m_rest[word];
    // bits &= bits - 1 clears the lowest set bit.
    for (std::uint64_t skip = nth - m_restRanks[word]; skip > 0; --skip)
        bits &= bits - 1;
    return std::uint64_t(word) * 64 + std::uint64_t(std::countr_zero(bits));
}

std::vector<std::uint64_t> DealDeck::deal(std::size_t count, const SeedFor &seedFor, const IsCard &isCard)
{
    std::vector<std::uint64_t> picked;
    if (m_cards == 0)
        return picked;
    std::unordered_set<std::uint64_t> given;
    std::optional<DealOrder> order;
    // Positions passed since the last card dealt: more than two whole rounds' worth means the deck has no card.
    std::uint64_t idle = 0;
    while (picked.size() < count) {
        // The order is built lazily and reset at the end of each round, so it takes up the new
        // size and seed.
        if (!order)
            order.emplace(orderSize(), m_seed);
        if (m_dealt >= order->count() + m_tail.size()) {
            ++m_round;
            m_seed = seedFor(m_round);
            // The cards this run gave come last in the new round.
            m_tail.clear();
            // A run that has given nothing starts the new round with plain order over all cards.
            m_hasRest = !given.empty();
            m_rest.clear();
            if (m_hasRest) {
                m_rest = allSet(m_cards);
                for (const std::uint64_t card : picked) {
                    // The test skips a card given twice in this run, so each card enters the tail
                    // once.
                    if (bitAt(m_rest, card)) {
                        clearBit(m_rest, card);
                        m_tail.push_back(card);
                    }
                }
            }
            indexRest();
            m_dealt = 0;
            order.reset();
            // Loops back so that the order is rebuilt first.
            continue;
        }
        const std::uint64_t card = cardAt(*order, m_dealt);
        ++m_dealt;
        if (isCard && !isCard(card)) {
            // If isCard turns away every card, the run stops after more than twice the round's
            // positions plus two (23 for 10 cards and no tail) and returns fewer than count.
            if (++idle > 2 * (m_cards + m_tail.size()) + 2)
                break;
            continue;
        }
        idle = 0;
        picked.push_back(card);
        given.insert(card);
    }
    return picked;
}

DealDeck::Status DealDeck::status(const IsCard &isCard) const
{
    Status status;
    status.round = m_round;
    const std::uint64_t size = orderSize();
    if (!isCard) {
        status.total = m_cards;
        // Without a filter, left is simply the positions still to pass.
        status.left = size + m_tail.size() - m_dealt;
        return status;
    }
    for (std::uint64_t card = 0; card < m_cards; ++card)
        status.total += isCard(card) ? 1 : 0;
    const DealOrder order(size, m_seed);
    // With a filter, every card is tested and every remaining position is walked, so the cost
    // grows with the deck.
    for (std::uint64_t position = m_dealt; position < size + m_tail.size(); ++position)
        status.left += isCard(cardAt(order, position)) ? 1 : 0;
    return status;
}

DealDeck DealDeck::rebased(std::uint64_t cards, const std::vector<Segment> &segments, std::uint64_t seed) const
{
    // Which old cards are still to come in this round.
    std::vector<std::uint64_t> toCome = m_hasRest ? m_rest : allSet(m_cards);
    const std::uint64_t size = orderSize();
    if (m_dealt > 0) {
        const DealOrder order(size, m_seed);
        // The limit stops at the order's end, since dealt may run into the tail.
        for (std::uint64_t position = 0; position < std::min(m_dealt, size); ++position)
            clearBit(toCome, cardAt(order, position));
    }
    // Tail cards not yet passed are still to come; they are set again here because a tail card has
    // no bit in rest.
    for (std::uint64_t i = m_dealt > size ? m_dealt - size : 0; i < m_tail.size(); ++i)
        setBit(toCome, m_tail[std::size_t(i)]);
    // New cards outside every segment stay set, so they are still to come.
    std::vector<std::uint64_t> rest = allSet(cards);
    for (const Segment &segment : segments) {
        for (std::uint64_t i = 0; i < segment.length; ++i) {
            if (!bitAt(toCome, segment.oldStart + i))
                clearBit(rest, segment.newStart + i);
        }
    }
    // The round number is kept, with dealt at 0 and an empty tail: the whole new order is still
    // ahead.
    return DealDeck(cards, m_round, seed, 0, true, std::move(rest), {});
}
