/*
 * Keeps the lines of the count smallest (hash, key) pairs in an ordered map. When the map is full,
 * offer drops a line whose pair is past the largest kept one. A new key evicts the largest entry
 * beyond count, and each line is appended to its key's list. take flattens the lists into input
 * order.
 */
#include "draw/smallestkeyhashes.h"

#include <algorithm>

void SmallestKeyHashes::offer(std::uint64_t hash, std::string_view key, std::string_view text, std::size_t source,
                              std::uint64_t line)
{
    if (m_count == 0)
        return;
    const std::pair<std::uint64_t, std::string_view> wanted{hash, key};
    // When the map is full, a pair above the largest kept one can never get in, so it costs only
    // this comparison.
    if (m_kept.size() == m_count && Order()(std::prev(m_kept.end())->first, wanted))
        return;
    auto found = m_kept.find(wanted);
    if (found == m_kept.end()) {
        found = m_kept.emplace(Key{hash, std::string(key)}, std::vector<HeldLine>()).first;
        if (m_kept.size() > m_count)
            m_kept.erase(std::prev(m_kept.end()));
    }
    found->second.push_back({std::string(text), source, line});
}

std::vector<HeldLine> SmallestKeyHashes::take()
{
    std::vector<HeldLine> lines;
    for (auto &[key, held] : m_kept)
        for (HeldLine &line : held)
            lines.push_back(std::move(line));
    m_kept.clear();
    std::sort(lines.begin(), lines.end(), HeldLine::before);
    return lines;
}

std::vector<std::pair<std::uint64_t, std::string>> SmallestKeyHashes::keys() const
{
    std::vector<Key> keys;
    for (const auto &entry : m_kept)
        keys.push_back(entry.first);
    return keys;
}
