#include "extract/dealcards.h"

#include "extract/texthash.h"

#include <algorithm>
#include <numeric>

void DealCards::add(std::string_view line)
{
    m_texts.push_back(TextHash::of(line));
}

std::vector<std::uint64_t> DealCards::take()
{
    std::vector<std::uint64_t> cards = std::move(m_texts);
    m_texts.clear();
    // Equal lines side by side, each run of them in file order.
    std::vector<std::size_t> order(cards.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return cards[a] != cards[b] ? cards[a] < cards[b] : a < b; });
    std::uint64_t previous = 0;
    std::uint32_t occurrence = 0;
    // Each card is read once, then replaced.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint64_t text = cards[order[i]];
        occurrence = i > 0 && text == previous ? occurrence + 1 : 0;
        previous = text;
        cards[order[i]] = TextHash::combine(text, occurrence);
    }
    return cards;
}
