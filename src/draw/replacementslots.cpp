/*
 * Keeps count weighted draws with replacement over a stream. offer adds each weight to a running
 * sum, and each slot whose due sum in the min-heap is reached takes the current line and is
 * rescheduled at the sum divided by a fresh draw. The first offer fills every slot, and take
 * returns the slots and resets the sum and the heap.
 */
#include "draw/replacementslots.h"

#include "draw/keydraws.h"

#include <algorithm>
#include <functional>

ReplacementSlots::ReplacementSlots(RandomSource &random, std::uint64_t count) : m_random(&random), m_count(count) {}

void ReplacementSlots::offer(double weight, std::string_view text, std::size_t source, std::uint64_t line)
{
    m_total += weight;
    if (m_slots.empty()) {
        // The first line fills every draw.
        m_slots.assign(std::size_t(m_count), HeldLine{std::string(text), source, line});
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
            m_due.emplace_back(m_total / KeyDraws::openUnit(*m_random), slot);
        std::make_heap(m_due.begin(), m_due.end(), std::greater<>());
        return;
    }
    // Several slots can fall due on one line; each is replaced and pushed back in turn.
    while (!m_due.empty() && m_due.front().first <= m_total) {
        std::pop_heap(m_due.begin(), m_due.end(), std::greater<>());
        HeldLine &held = m_slots[m_due.back().second];
        held.text.assign(text);
        held.source = source;
        held.line = line;
        m_due.back().first = m_total / KeyDraws::openUnit(*m_random);
        std::push_heap(m_due.begin(), m_due.end(), std::greater<>());
    }
}

std::vector<HeldLine> ReplacementSlots::take()
{
    std::vector<HeldLine> slots = std::move(m_slots);
    m_slots.clear();
    m_due.clear();
    m_total = 0;
    return slots;
}
