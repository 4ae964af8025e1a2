#include "draw/groupeddraws.h"

#include "core/failure.h"
#include "draw/keydraws.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <xxhash.h>

namespace {
std::uint64_t hashOf(std::string_view value)
{
    return XXH3_64bits(value.data(), value.size());
}
} // namespace

GroupedDraws::GroupedDraws(RandomSource &random, std::uint64_t count, bool replace, std::size_t memoryLimit)
    : m_random(&random), m_count(count), m_replace(replace), m_limit(memoryLimit)
{
    m_lines.reserve(memoryLimit);
}

GroupedDraws::GroupedDraws(std::uint64_t count, std::size_t memoryLimit)
    : m_random(nullptr), m_count(count), m_replace(false), m_limit(memoryLimit)
{
    m_lines.reserve(memoryLimit);
}

std::uint32_t GroupedDraws::groupOf(std::string_view value)
{
    if (m_slots.empty())
        m_slots.assign(64, 0);
    // The slot comes from the hash's upper half, which the table keeps, so that growing it hashes nothing again.
    const std::uint64_t tag = hashOf(value) >> 32;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::size_t(tag) & mask;
    for (;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_slots[slot];
        if (entry == 0)
            break;
        if ((entry >> 32) != tag)
            continue;
        const auto group = std::uint32_t(entry) - 1;
        const Draw &draw = m_draws[group];
        if (draw.valueSize == value.size() && valueOf(draw) == value)
            return group;
    }
    if (m_draws.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw Failure(Failure::Overflow, "more than 4,294,967,294 groups");
    const auto group = std::uint32_t(m_draws.size());
    Draw draw{0, std::uint32_t(value.size()), 0, 0, 0};
    if (value.size() <= sizeof draw.valueAt) {
        std::memcpy(&draw.valueAt, value.data(), value.size());
    } else {
        draw.valueAt = m_values.size();
        m_values.append(value);
    }
    m_draws.push_back(draw);
    m_slots[slot] = (tag << 32) | (std::uint64_t(group) + 1);
    if (m_replace) {
        m_due.resize(m_due.size() + std::size_t(m_count));
        m_taken.resize(m_taken.size() + std::size_t(m_count));
    }
    if (2 * m_draws.size() > m_slots.size())
        grow();
    return group;
}

std::string_view GroupedDraws::valueOf(const Draw &draw) const
{
    if (draw.valueSize <= sizeof draw.valueAt)
        return {reinterpret_cast<const char *>(&draw.valueAt), draw.valueSize};
    return {m_values.data() + draw.valueAt, draw.valueSize};
}

void GroupedDraws::grow()
{
    Table<std::uint64_t> slots(m_slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (const std::uint64_t entry : m_slots) {
        if (entry == 0)
            continue;
        std::size_t slot = std::size_t(entry >> 32) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = entry;
    }
    m_slots.swap(slots);
}

void GroupedDraws::offer(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line)
{
    const std::uint32_t group = groupOf(value);
    if (m_count == 0)
        return;
    if (m_replace)
        offerReplacing(group, text, source, line);
    else
        offerKeyed(group, text, source, line);
}

std::size_t GroupedDraws::blockOf(std::uint64_t held) const
{
    return held == 0 ? 0 : std::size_t(std::min(std::bit_ceil(held), m_count));
}

void GroupedDraws::makeRoom(Draw &draw)
{
    const std::size_t block = blockOf(draw.held);
    if (draw.held < block)
        return;
    if (m_keys.wasteful())
        compactKeys();
    const std::size_t bigger = blockOf(draw.held + 1);
    const std::uint64_t at = m_keys.take(bigger);
    if (block > 0) {
        std::copy_n(m_keys.at(draw.keysAt), draw.held, m_keys.at(at));
        m_keys.release(draw.keysAt, block);
    }
    draw.keysAt = at;
}

void GroupedDraws::compactKeys()
{
    // The blocks move down in the order they lie, over the holes the moves to bigger blocks left: sorted by chunk
    // with a counting sort into a list of group numbers, then each chunk's few blocks by their places, beside their
    // groups (a look-up in the draws at every comparison would miss the cache), so that a sort of a million groups
    // takes little memory.
    std::vector<std::uint32_t> start(m_keys.chunks() + 1, 0);
    for (const Draw &draw : m_draws)
        if (draw.held > 0)
            ++start[KeyBlockPool::chunkOf(draw.keysAt) + 1];
    for (std::size_t chunk = 1; chunk < start.size(); ++chunk)
        start[chunk] += start[chunk - 1];
    std::vector<std::uint32_t> order(start.back());
    {
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t group = 0; group < m_draws.size(); ++group)
            if (m_draws[group].held > 0)
                order[next[KeyBlockPool::chunkOf(m_draws[group].keysAt)]++] = std::uint32_t(group);
    }
    m_keys.beginCompaction();
    std::vector<std::pair<std::uint64_t, std::uint32_t>> chunk;
    for (std::size_t c = 0; c + 1 < start.size(); ++c) {
        chunk.clear();
        for (std::size_t i = start[c]; i < start[c + 1]; ++i)
            chunk.emplace_back(m_draws[order[i]].keysAt, order[i]);
        std::sort(chunk.begin(), chunk.end());
        for (const auto &[place, group] : chunk) {
            Draw &draw = m_draws[group];
            draw.keysAt = m_keys.moveDown(place, blockOf(draw.held));
        }
    }
    m_keys.endCompaction();
}

void GroupedDraws::offerKeyed(std::string_view value, std::uint64_t key, std::string_view text, std::size_t source,
                              std::uint64_t line)
{
    const std::uint32_t group = groupOf(value);
    if (m_count == 0)
        return;
    Draw &draw = m_draws[group];
    if (draw.held == m_count && !(key < *m_keys.at(draw.keysAt)))
        return;
    keep(group, key, text, source, line);
}

void GroupedDraws::offerKeyed(std::uint32_t group, std::string_view text, std::size_t source, std::uint64_t line)
{
    Draw &draw = m_draws[group];
    std::uint64_t key = 0;
    if (draw.held < m_count) {
        key = KeyDraws::uniform(*m_random);
    } else if (draw.toPass > 0) {
        --draw.toPass;
        return;
    } else {
        key = KeyDraws::below(*m_random, *m_keys.at(draw.keysAt));
    }
    keep(group, key, text, source, line);
    if (draw.held == m_count)
        draw.toPass = KeyDraws::gap(*m_random, std::ldexp(double(*m_keys.at(draw.keysAt)), -64));
}

void GroupedDraws::keep(std::uint32_t group, std::uint64_t key, std::string_view text, std::size_t source,
                        std::uint64_t line)
{
    Draw &draw = m_draws[group];
    if (draw.held < m_count) {
        makeRoom(draw);
        std::uint64_t *keys = m_keys.at(draw.keysAt);
        keys[draw.held++] = key;
        std::push_heap(keys, keys + draw.held);
    } else {
        std::uint64_t *keys = m_keys.at(draw.keysAt);
        std::pop_heap(keys, keys + draw.held);
        keys[draw.held - 1] = key;
        std::push_heap(keys, keys + draw.held);
    }
    m_lines.add(group, key, text, source, line);
    if (m_lines.bytes() > m_limit)
        tidy();
}

void GroupedDraws::offerReplacing(std::uint32_t group, std::string_view text, std::size_t source, std::uint64_t line)
{
    // Each draw is a one-line reservoir: a draw that took its line when the group had n lines is next replaced
    // at n / u lines (u uniform in (0, 1]), since it keeps its line through m lines with chance n / m.
    Draw &draw = m_draws[group];
    const double lines = double(++draw.toPass);
    const auto due = m_due.begin() + std::ptrdiff_t(std::size_t(group) * m_count);
    const auto dueEnd = due + std::ptrdiff_t(m_count);
    std::uint64_t *taken = m_taken.data() + std::size_t(group) * m_count;
    const std::uint64_t order = m_nextOrder;
    if (draw.toPass == 1) {
        // The first line fills every draw.
        for (std::uint64_t slot = 0; slot < m_count; ++slot) {
            due[std::ptrdiff_t(slot)] = {lines / KeyDraws::openUnit(*m_random), slot};
            taken[slot] = order;
        }
        std::make_heap(due, dueEnd, std::greater<>());
    } else {
        if (due->first > lines)
            return;
        while (due->first <= lines) {
            std::pop_heap(due, dueEnd, std::greater<>());
            (dueEnd - 1)->first = lines / KeyDraws::openUnit(*m_random);
            taken[(dueEnd - 1)->second] = order;
            std::push_heap(due, dueEnd, std::greater<>());
        }
    }
    ++m_nextOrder;
    m_lines.add(group, order, text, source, line);
    if (m_lines.bytes() > m_limit)
        tidy();
}

bool GroupedDraws::holds(std::uint32_t group, std::uint64_t order) const
{
    if (m_replace)
        return m_takenOrders[std::size_t(order)];
    const Draw &draw = m_draws[group];
    return draw.held < m_count || order <= *m_keys.at(draw.keysAt);
}

void GroupedDraws::markTaken()
{
    // With replacement a line is held while a draw holds it: one pass over the draws marks them all, rather than
    // a search of its group's draws for each line.
    if (!m_replace)
        return;
    m_takenOrders.assign(std::size_t(m_nextOrder), false);
    for (const std::uint64_t order : m_taken)
        m_takenOrders[std::size_t(order)] = true;
}

void GroupedDraws::tidy()
{
    // The buffer stays small and is filled again and again: memory touched for the first time costs more than
    // a temporary file in the page cache.
    markTaken();
    m_lines.tidy([this](std::uint32_t group, std::uint64_t order) { return holds(group, order); }, m_limit / 2);
}

void GroupedDraws::take(const std::function<void(Group &)> &each)
{
    Group group;
    std::uint32_t next = 0;                                // the group to hand over next
    std::vector<std::pair<std::uint64_t, HeldLine>> drawn; // with replacement: the group's lines by order
    const auto handOver = [&] {
        const Draw &draw = m_draws[next];
        group.ordinal = next;
        group.value.assign(valueOf(draw));
        if (m_replace && !drawn.empty()) {
            const std::uint64_t *taken = m_taken.data() + std::size_t(next) * m_count;
            for (std::uint64_t slot = 0; slot < m_count; ++slot) {
                const auto found =
                    std::lower_bound(drawn.begin(), drawn.end(), taken[slot],
                                     [](const auto &entry, std::uint64_t order) { return entry.first < order; });
                group.lines.push_back(found->second);
            }
            drawn.clear();
        }
        each(group);
        group = Group();
        ++next;
    };
    markTaken();
    m_lines.drain([this](std::uint32_t g, std::uint64_t order) { return holds(g, order); },
                  [&](const GroupSpill::Line &line) {
                      while (next < line.group)
                          handOver();
                      HeldLine held{std::string(line.text), line.source, line.line};
                      if (m_replace) {
                          drawn.emplace_back(line.order, std::move(held));
                      } else if (group.lines.size() < m_count) {
                          // Keys tie only by a chance of 2^-64; the group still gives count lines.
                          group.keys.push_back(line.order);
                          group.lines.push_back(std::move(held));
                      }
                  });
    while (next < m_draws.size())
        handOver();
    m_draws.clear();
    m_draws.shrink_to_fit();
    m_values.clear();
    m_slots.clear();
    m_keys.clear();
    m_due.clear();
    m_taken.clear();
    m_takenOrders.clear();
    m_takenOrders.shrink_to_fit();
    m_nextOrder = 0;
}
