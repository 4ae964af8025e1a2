#pragma once

#include "core/memoryblock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Blocks of 64-bit keys, one per group of a grouped draw, handed out from chunks of a few megabytes that never move:
// growing the pool adds a chunk, where a single array would copy everything it holds and for a moment need twice
// the memory. A block is named by its place, (chunk << 40) | offset, so the places order the blocks as they lie.
// A block given up leaves a hole, which the next block of its size takes (a group's block grows through the same
// sizes as every other group's, so most holes are soon taken). The holes left are reclaimed by the owner moving the
// blocks down over them (compaction, in the order of their places) when they come to a good part of the pool, and
// the chunks left empty are given back.
class KeyBlockPool
{
public:
    // The place of a new block of size keys; its keys are not set.
    std::uint64_t take(std::size_t size);
    // The block at place of size keys is no longer used.
    void release(std::uint64_t place, std::size_t size);
    std::uint64_t *at(std::uint64_t place) const { return m_chunks[chunkOf(place)].keys + (place & OffsetMask); }
    static std::size_t chunkOf(std::uint64_t place) { return std::size_t(place >> 40); }
    std::size_t chunks() const { return m_chunks.size(); }
    // Whether the holes take enough of the pool to be worth a compaction.
    bool wasteful() const { return m_holes >= 4096 && 8 * m_holes >= m_used; }

    // A compaction: each block, in the order of the places, moved down to the next free place, which is returned;
    // then the chunks past the last block are given back.
    void beginCompaction();
    std::uint64_t moveDown(std::uint64_t place, std::size_t size);
    void endCompaction();

    void clear();

private:
    static constexpr std::uint64_t OffsetMask = (std::uint64_t(1) << 40) - 1;

    struct Chunk
    {
        MemoryBlock memory;
        std::uint64_t *keys = nullptr;
        std::size_t size = 0; // in keys
    };

    // Which list of holes a block of size keys goes to: one for each power of two, one for the other size.
    static unsigned sizeClass(std::size_t size);

    std::vector<Chunk> m_chunks;
    // Each size's holes, linked through their first keys: the place of the next hole + 1, 0 at the end.
    std::uint64_t m_free[65] = {};
    std::size_t m_chunk = 0; // where the next block goes: the chunk, and the offset in it
    std::size_t m_offset = 0;
    std::size_t m_used = 0;  // keys in blocks handed out, holes included
    std::size_t m_holes = 0;
};
