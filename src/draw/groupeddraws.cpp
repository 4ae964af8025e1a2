#include "draw/groupeddraws.h"

#include "draw/keydraws.h"

#include <cmath>

namespace {
// What a group costs beside its lines' texts, and a held line beside its text: an estimate.
constexpr std::size_t GroupBytes = 200;
constexpr std::size_t LineBytes = 64;
} // namespace

GroupedDraws::GroupedDraws(RandomSource &random, std::uint64_t count, bool replace, std::size_t memoryLimit)
    : m_random(random), m_count(count), m_replace(replace), m_limit(memoryLimit)
{
}

std::size_t GroupedDraws::find(std::string_view value, std::uint64_t hash)
{
    if (m_slots.empty())
        m_slots.assign(64, {0, 0});
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = std::size_t(hash) & mask;; slot = (slot + 1) & mask) {
        const auto &[slotHash, group] = m_slots[slot];
        if (group == 0 || (slotHash == hash && m_groups[group - 1].value == value))
            return slot;
    }
}

void GroupedDraws::grow()
{
    std::vector<std::pair<std::uint64_t, std::size_t>> old(m_slots.size() * 2, {0, 0});
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const auto &[hash, group] : old) {
        if (group == 0)
            continue;
        std::size_t slot = std::size_t(hash) & mask;
        while (m_slots[slot].second != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = {hash, group};
    }
}

void GroupedDraws::offer(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line)
{
    const std::uint64_t hash = std::hash<std::string_view>()(value);
    if (m_spill) {
        m_spill->add(hash, m_groups.size() + m_spilledLines++, false, 0, value, text, source, line);
        return;
    }
    std::size_t slot = find(value, hash);
    if (m_slots[slot].second == 0) {
        m_groups.push_back({std::string(value), SmallestKeys<std::uint64_t>(m_replace ? 0 : m_count),
                            ReplacementSlots(m_random, m_replace ? m_count : 0)});
        m_slots[slot] = {hash, m_groups.size()};
        m_heldBytes += GroupBytes + value.size();
        if (2 * m_groups.size() > m_slots.size()) {
            grow();
            slot = find(value, hash);
        }
    }
    Draw &group = m_groups[m_slots[slot].second - 1];
    if (m_count == 0)
        return;
    const std::size_t before = group.keyed.bytes() + group.keyed.size() * LineBytes;
    if (m_replace) {
        group.slots.offer(1, text, source, line);
        return;
    }
    if (!group.keyed.full()) {
        group.keyed.offer(KeyDraws::uniform(m_random), text, source, line);
    } else if (group.toPass > 0) {
        --group.toPass;
        return;
    } else {
        group.keyed.offer(KeyDraws::below(m_random, group.keyed.largest()), text, source, line);
    }
    if (group.keyed.full() && m_count > 0)
        group.toPass = KeyDraws::gap(m_random, std::ldexp(double(group.keyed.largest()), -64));
    m_heldBytes += group.keyed.bytes() + group.keyed.size() * LineBytes - before;
    if (m_heldBytes > m_limit)
        spill();
}

void GroupedDraws::spill()
{
    m_spill = std::make_unique<GroupSpill>();
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        Draw &draw = m_groups[i];
        const std::uint64_t hash = std::hash<std::string_view>()(draw.value);
        for (auto &entry : draw.keyed.take())
            m_spill->add(hash, i, true, entry.key, draw.value, entry.line.text, entry.line.source, entry.line.line);
        draw.keyed = SmallestKeys<std::uint64_t>(0);
    }
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_heldBytes = 0;
}

void GroupedDraws::take(const std::function<void(Group &)> &each)
{
    if (m_spill) {
        std::unique_ptr<GroupSpill> spilled = std::move(m_spill);
        m_groups.clear();
        m_spilledLines = 0;
        spilled->finish(m_random, m_count, each);
        return;
    }
    for (Draw &draw : m_groups) {
        Group group;
        group.value = std::move(draw.value);
        if (m_replace) {
            group.lines = draw.slots.take();
        } else {
            for (auto &entry : draw.keyed.take()) {
                group.keys.push_back(entry.key);
                group.lines.push_back(std::move(entry.line));
            }
        }
        each(group);
    }
    m_groups.clear();
    m_slots.clear();
    m_heldBytes = 0;
}
