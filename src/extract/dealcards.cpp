#include "extract/dealcards.h"

#include "extract/texthash.h"

void DealCards::add(std::string_view line)
{
    const std::uint64_t text = TextHash::of(line);
    const std::uint32_t occurrence = m_seen[text]++;
    m_cards.push_back(TextHash::combine(text, occurrence));
}
