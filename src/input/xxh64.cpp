/*
 * Computes the XXH64 hash of a byte stream fed in pieces. Bytes wait in a 32-byte pending buffer
 * until it fills, and whole 32-byte stripes are folded into four running lanes. digest leaves this
 * state untouched. It merges the lanes only when at least 32 bytes have been added, adds the total
 * length, folds the remaining tail in 8-, 4- and 1-byte steps, and ends with a shift-and-multiply
 * avalanche.
 */
#include "input/xxh64.h"

#include "core/littleendian.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t Prime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t Prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t Prime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t Prime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t Prime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t mixLane(std::uint64_t lane, std::uint64_t input)
{
    lane += input * Prime2;
    return std::rotl(lane, 31) * Prime1;
}

// Passes the lane through mixLane with a zero accumulator before xoring it into the hash.
std::uint64_t mergeLane(std::uint64_t hash, std::uint64_t lane)
{
    hash ^= mixLane(0, lane);
    return hash * Prime1 + Prime4;
}

// Runs whole 32-byte stripes through the four lanes; returns where the stripes end.
const unsigned char *mixStripes(std::uint64_t lanes[4], const unsigned char *p, const unsigned char *end)
{
    std::uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
    while (end - p >= 32) {
        a = mixLane(a, LittleEndian::load(p, 8));
        b = mixLane(b, LittleEndian::load(p + 8, 8));
        c = mixLane(c, LittleEndian::load(p + 16, 8));
        d = mixLane(d, LittleEndian::load(p + 24, 8));
        p += 32;
    }
    lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
    return p;
}

} // namespace

// Starting lanes for seed 0; the unsigned subtraction wraps around.
Xxh64::Xxh64() : m_lanes{Prime1 + Prime2, Prime2, 0, 0 - Prime1} {}

void Xxh64::add(const void *bytes, std::size_t size)
{
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    const unsigned char *end = p + size;
    m_total += size;
    // Strictly less: a piece that exactly fills the buffer (20 pending plus 12 new) falls through,
    // so the full stripe is mixed at once and nothing pending ever reaches 32 bytes.
    if (m_pendingSize + size < sizeof m_pending) {
        std::memcpy(m_pending + m_pendingSize, p, size);
        m_pendingSize += size;
        return;
    }
    if (m_pendingSize > 0) {
        const std::size_t fill = sizeof m_pending - m_pendingSize;
        std::memcpy(m_pending + m_pendingSize, p, fill);
        // The buffer holds exactly one stripe, so the returned end is not needed.
        mixStripes(m_lanes, m_pending, m_pending + sizeof m_pending);
        p += fill;
        m_pendingSize = 0;
    }
    p = mixStripes(m_lanes, p, end);
    // Fewer than 32 bytes are left over, and they wait for the next add or for digest.
    m_pendingSize = std::size_t(end - p);
    std::memcpy(m_pending, p, m_pendingSize);
}

std::uint64_t Xxh64::digest() const
{
    std::uint64_t hash;
    // A total of 32 or more means at least one stripe went through the lanes; below that the lanes
    // were never used, and the hash starts from Prime5 instead.
    if (m_total >= 32) {
        hash =
            std::rotl(m_lanes[0], 1) + std::rotl(m_lanes[1], 7) + std::rotl(m_lanes[2], 12) + std::rotl(m_lanes[3], 18);
        for (const std::uint64_t lane : m_lanes)
            hash = mergeLane(hash, lane);
    } else {
        hash = Prime5;
    }
    hash += m_total;
    const unsigned char *p = m_pending;
    const unsigned char *end = m_pending + m_pendingSize;
    // The pending tail holds 0 to 31 bytes; 13 of them take one 8-byte step, one 4-byte step and
    // one single-byte step.
    for (; end - p >= 8; p += 8) {
        hash ^= mixLane(0, LittleEndian::load(p, 8));
        hash = std::rotl(hash, 27) * Prime1 + Prime4;
    }
    if (end - p >= 4) {
        hash ^= LittleEndian::load(p, 4) * Prime1;
        hash = std::rotl(hash, 23) * Prime2 + Prime3;
        p += 4;
    }
    for (; p < end; ++p) {
        hash ^= *p * Prime5;
        hash = std::rotl(hash, 11) * Prime1;
    }
    hash ^= hash >> 33;
    hash *= Prime2;
    hash ^= hash >> 29;
    hash *= Prime3;
    hash ^= hash >> 32;
    return hash;
}
