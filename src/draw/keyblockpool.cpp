#include "draw/keyblockpool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {
// Two megabytes: a huge page each.
constexpr std::size_t ChunkKeys = 256 * 1024;
} // namespace

unsigned KeyBlockPool::sizeClass(std::size_t size)
{
    return std::has_single_bit(size) ? unsigned(std::countr_zero(size)) : 64;
}

void KeyBlockPool::release(std::uint64_t place, std::size_t size)
{
    std::uint64_t &head = m_free[sizeClass(size)];
    *at(place) = head;
    head = place + 1;
    m_holes += size;
}

std::uint64_t KeyBlockPool::take(std::size_t size)
{
    std::uint64_t &head = m_free[sizeClass(size)];
    if (head != 0) {
        const std::uint64_t place = head - 1;
        head = *at(place);
        m_holes -= size;
        return place;
    }
    while (m_chunk < m_chunks.size() && m_offset + size > m_chunks[m_chunk].size) {
        ++m_chunk;
        m_offset = 0;
    }
    if (m_chunk == m_chunks.size()) {
        // A block larger than a chunk (a group of hundreds of thousands of draws) has a chunk of its own.
        const std::size_t keys = std::max(ChunkKeys, size);
        MemoryBlock memory(keys * sizeof(std::uint64_t));
        auto *data = reinterpret_cast<std::uint64_t *>(memory.data());
        m_chunks.push_back({std::move(memory), data, keys});
    }
    const std::uint64_t place = (std::uint64_t(m_chunk) << 40) | m_offset;
    m_offset += size;
    m_used += size;
    return place;
}

void KeyBlockPool::beginCompaction()
{
    // The moves fill the holes.
    std::fill(std::begin(m_free), std::end(m_free), 0);
    m_chunk = 0;
    m_offset = 0;
    m_used = 0;
    m_holes = 0;
}

std::uint64_t KeyBlockPool::moveDown(std::uint64_t place, std::size_t size)
{
    // Blocks come in the order of their places and are placed as take() placed them, so a block never lands
    // past where it was: a move overwrites only blocks already moved.
    const std::uint64_t *from = at(place);
    const std::uint64_t to = take(size);
    if (to != place)
        std::memmove(at(to), from, size * sizeof(std::uint64_t));
    return to;
}

void KeyBlockPool::endCompaction()
{
    const std::size_t kept = m_offset == 0 ? m_chunk : m_chunk + 1;
    if (kept < m_chunks.size())
        m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(kept), m_chunks.end());
}

void KeyBlockPool::clear()
{
    std::fill(std::begin(m_free), std::end(m_free), 0);
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_chunk = 0;
    m_offset = 0;
    m_used = 0;
    m_holes = 0;
}
