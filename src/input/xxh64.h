#pragma once

#include <cstddef>
#include <cstdint>

// The XXH64 hash with seed 0, fed a piece at a time: what a zstd frame's checksum is made of (its low 32 bits).
// Kept here so that the check can run on whichever thread reads the text, not inside the decoder.
class Xxh64
{
public:
    Xxh64();
    void add(const void *bytes, std::size_t size);
    // The hash of everything added so far; adding may go on after.
    std::uint64_t digest() const;

private:
    std::uint64_t m_lanes[4];
    std::uint64_t m_total = 0;
    unsigned char m_pending[32];
    std::size_t m_pendingSize = 0;
};
