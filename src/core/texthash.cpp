/*
 * Hashes bytes in two 64-bit lanes, each fed 8 of every 16 bytes, read least significant byte
 * first so every machine gives the same value. end takes the last part, mixes in its short tail
 * and then both lanes through finish. Because the size is mixed in at construction, InParts must
 * be given the full size up front; of is one InParts with a single end call.
 */
#include "core/texthash.h"

#include "core/littleendian.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t Multiplier = 0x9fb21c651e98df25ULL;

std::uint64_t finish(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

TextHash::InParts::InParts(std::uint64_t size, std::uint64_t seed)
    // Two lanes halve the chain of multiplications a long text waits on.
    : m_a(finish(seed ^ 0x243f6a8885a308d3ULL) ^ size), m_b(finish(seed + 0x13198a2e03707344ULL))
{
}

void TextHash::InParts::add(std::string_view part)
{
    const auto *data = reinterpret_cast<const unsigned char *>(part.data());
    std::uint64_t a = m_a, b = m_b;
    for (std::size_t at = 0; at + 16 <= part.size(); at += 16) {
        a = (a ^ LittleEndian::load(data + at, 8)) * Multiplier;
        b = (b ^ LittleEndian::load(data + at + 8, 8)) * Multiplier;
        a ^= a >> 29;
        b ^= b >> 29;
    }
    m_a = a;
    m_b = b;
}

std::uint64_t TextHash::InParts::end(std::string_view last)
{
    // With a 45-byte last part, 32 bytes go through add, the next 8 into lane a, and the remaining
    // 5 into lane b.
    const std::size_t whole = last.size() / 16 * 16;
    add(last.substr(0, whole));
    const auto *data = reinterpret_cast<const unsigned char *>(last.data());
    std::size_t at = whole;
    const std::size_t size = last.size();
    if (at + 8 <= size) {
        m_a = (m_a ^ LittleEndian::load(data + at, 8)) * Multiplier;
        m_a ^= m_a >> 29;
        at += 8;
    }
    if (at < size) {
        // The count of tail bytes goes into the top byte, so tails such as "a" and "a\0", which
        // load to the same value, still hash differently.
        m_b = (m_b ^ LittleEndian::load(data + at, size - at) ^ (std::uint64_t(size - at) << 56)) * Multiplier;
        m_b ^= m_b >> 29;
    }
    return finish(m_a ^ finish(m_b));
}

std::uint64_t TextHash::of(std::string_view bytes, std::uint64_t seed)
{
    return InParts(bytes.size(), seed).end(bytes);
}

std::string TextHash::hexText(std::uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::uint64_t TextHash::combine(std::uint64_t a, std::uint64_t b)
{
    // finish(a) and b enter differently, so swapping the arguments changes the result.
    return finish(finish(a) + b * Multiplier + 0x452821e638d01377ULL);
}
