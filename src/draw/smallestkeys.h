#pragma once

#include "draw/heldline.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

// The count lines with the smallest keys among those offered: with independent uniform keys a uniform count-set in
// uniformly random order, with exponential keys of rate w a successive weighted sample in the order drawn. Keys
// of a union of such draws merge by keeping the smallest again. A line is copied only when it gets in.
template <typename Key> class SmallestKeys
{
public:
    struct Entry
    {
        Key key;
        HeldLine line;
    };

    explicit SmallestKeys(std::uint64_t count) : m_count(count) {}

    // Whether a line of key would get in now.
    bool wants(Key key) const { return m_kept.size() < m_count || (m_count > 0 && key < m_kept.front().key); }
    void offer(Key key, std::string_view text, std::size_t source, std::uint64_t line)
    {
        if (!wants(key))
            return;
        if (m_kept.size() == m_count) {
            std::pop_heap(m_kept.begin(), m_kept.end(), byKey);
            m_bytes -= m_kept.back().line.text.size();
            m_kept.pop_back();
        }
        m_bytes += text.size();
        m_kept.push_back({key, {std::string(text), source, line}});
        std::push_heap(m_kept.begin(), m_kept.end(), byKey);
    }
    // The kept lines by key, smallest first; the draw is left empty.
    std::vector<Entry> take()
    {
        std::vector<Entry> kept = std::move(m_kept);
        m_kept.clear();
        m_bytes = 0;
        std::sort(kept.begin(), kept.end(), byKey);
        return kept;
    }
    std::size_t size() const { return m_kept.size(); }
    bool full() const { return m_kept.size() == m_count; }
    // The bytes of the texts held.
    std::size_t bytes() const { return m_bytes; }
    // The largest key held; only when some are.
    Key largest() const { return m_kept.front().key; }

private:
    static bool byKey(const Entry &a, const Entry &b) { return a.key < b.key; }

    std::uint64_t m_count;
    std::vector<Entry> m_kept; // a max-heap by key
    std::size_t m_bytes = 0;
};
