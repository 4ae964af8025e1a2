#include "draw/groupeddraws.h"

#include "draw/keydraws.h"

GroupedDraws::GroupedDraws(RandomSource &random, std::uint64_t count, bool replace)
    : m_random(random), m_count(count), m_replace(replace)
{
}

void GroupedDraws::offer(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line)
{
    auto found = m_index.find(value);
    if (found == m_index.end()) {
        found = m_index.emplace(std::string(value), m_groups.size()).first;
        m_groups.push_back({std::string(value), SmallestKeys<std::uint64_t>(m_replace ? 0 : m_count),
                            ReplacementSlots(m_random, m_replace ? m_count : 0)});
    }
    Draw &group = m_groups[found->second];
    if (m_replace) {
        group.slots.offer(1, text, source, line);
        return;
    }
    const std::uint64_t key = KeyDraws::uniform(m_random);
    group.keyed.offer(key, text, source, line);
}

std::vector<GroupedDraws::Group> GroupedDraws::take()
{
    std::vector<Group> groups;
    groups.reserve(m_groups.size());
    for (Draw &draw : m_groups) {
        Group group{std::move(draw.value), {}, {}};
        if (m_replace) {
            group.lines = draw.slots.take();
        } else {
            for (auto &entry : draw.keyed.take()) {
                group.keys.push_back(entry.key);
                group.lines.push_back(std::move(entry.line));
            }
        }
        groups.push_back(std::move(group));
    }
    m_groups.clear();
    m_index.clear();
    return groups;
}
