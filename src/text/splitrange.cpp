/*
 * Cuts the joined bytes of all files at part * total / parts, then clips that range to each file
 * as offsets within the file.
 */
#include "text/splitrange.h"

#include <algorithm>

namespace {

std::uint64_t cutAt(std::uint64_t part, std::uint64_t parts, std::uint64_t total)
{
    // The 128-bit product cannot overflow. Example: total 10 and parts 3 give cuts at 0, 3, 6 and
    // 10.
    return std::uint64_t((unsigned __int128)part * total / parts);
}

} // namespace

SplitRange::SplitRange(std::uint64_t part, std::uint64_t parts, std::vector<std::uint64_t> sizes)
    : m_sizes(std::move(sizes))
{
    for (const std::uint64_t size : m_sizes) {
        m_starts.push_back(m_total);
        m_total += size;
    }
    m_lower = cutAt(part, parts, m_total);
    m_upper = part + 1 == parts ? (unsigned __int128)m_total + 1 : cutAt(part + 1, parts, m_total);
}

std::optional<ByteRange> SplitRange::bytesOf(std::size_t file) const
{
    const std::uint64_t start = m_starts[file];
    const std::uint64_t size = m_sizes[file];
    // An empty file has no bytes to intersect, so its start alone decides.
    if (size == 0) {
        if (start >= m_lower && start < m_upper)
            return ByteRange{0, 1};
        return std::nullopt;
    }
    const std::uint64_t from = std::max(start, m_lower);
    const unsigned __int128 to = std::min<unsigned __int128>(m_upper, (unsigned __int128)start + size);
    if (from >= to)
        return std::nullopt;
    return ByteRange{from - start, std::uint64_t(to - start)};
}
