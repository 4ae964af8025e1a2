#include "draw/dealdeck.h"

#include "draw/randomsource.h"

#include <algorithm>

namespace {

// The places whose flag in one and the other is clear (other may be empty: no second condition).
std::vector<std::size_t> placesClearIn(const std::vector<char> &one, const std::vector<char> &other)
{
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < one.size(); ++i) {
        if (!one[i] && (other.empty() || !other[i]))
            places.push_back(i);
    }
    return places;
}

} // namespace

DealDeck::DealDeck(std::uint64_t round, std::vector<std::uint64_t> dealt)
    : m_round(round == 0 ? 1 : round), m_dealt(std::move(dealt))
{
}

std::vector<std::size_t> DealDeck::deal(const std::vector<std::uint64_t> &cards, std::size_t count,
                                        RandomSource &random)
{
    std::vector<std::size_t> picked;
    if (cards.empty() || count == 0)
        return picked;
    const std::size_t n = cards.size();
    std::vector<char> inRound(n), inRun(n);
    for (std::size_t i = 0; i < n; ++i)
        inRound[i] = std::binary_search(m_dealt.begin(), m_dealt.end(), cards[i]);
    std::vector<std::size_t> candidates = placesClearIn(inRound, inRun);
    while (picked.size() < count) {
        if (candidates.empty()) {
            // Only cards this call gave before the round ended are left in the new round: the deck is smaller
            // than count, and one comes again.
            candidates = placesClearIn(inRound, {});
        }
        if (candidates.empty()) {
            ++m_round;
            std::fill(inRound.begin(), inRound.end(), 0);
            candidates = placesClearIn(inRound, inRun);
            if (candidates.empty())
                candidates = placesClearIn(inRound, {});
        }
        const auto at = std::size_t(random.randomNumberLong(0, std::int64_t(candidates.size()) - 1));
        const std::size_t place = candidates[at];
        candidates[at] = candidates.back();
        candidates.pop_back();
        inRound[place] = 1;
        inRun[place] = 1;
        picked.push_back(place);
    }
    m_dealt.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (inRound[i])
            m_dealt.push_back(cards[i]);
    }
    std::sort(m_dealt.begin(), m_dealt.end());
    m_dealt.erase(std::unique(m_dealt.begin(), m_dealt.end()), m_dealt.end());
    return picked;
}

DealDeck::Status DealDeck::status(const std::vector<std::uint64_t> &cards) const
{
    Status status;
    status.round = m_round;
    status.total = cards.size();
    for (const std::uint64_t card : cards) {
        if (!std::binary_search(m_dealt.begin(), m_dealt.end(), card))
            ++status.left;
    }
    return status;
}
