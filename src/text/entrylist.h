#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The 0-based list of lines or chunks of one file as the readers return it: the file's bytes in one buffer and
// the entries as spans into it, never one heap string per entry.
class EntryList
{
public:
    EntryList(std::string buffer, std::vector<std::pair<std::size_t, std::size_t>> spans)
        : m_buffer(std::move(buffer)), m_spans(std::move(spans))
    {
    }

    std::size_t size() const { return m_spans.size(); }
    // The view stays valid as long as this list lives.
    std::string_view at(std::size_t index) const
    {
        const auto &[offset, length] = m_spans.at(index);
        return std::string_view(m_buffer).substr(offset, length);
    }
    std::vector<std::string> toStrings() const
    {
        std::vector<std::string> entries;
        entries.reserve(m_spans.size());
        for (std::size_t k = 0; k < m_spans.size(); ++k)
            entries.emplace_back(at(k));
        return entries;
    }

private:
    std::string m_buffer;
    std::vector<std::pair<std::size_t, std::size_t>> m_spans; // offset, length
};
