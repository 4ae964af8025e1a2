#pragma once

#include "draw/heldline.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every line of the count keys with the smallest hashes (bottom-K): with a hash that behaves as random, every
// count-set of the distinct keys is equally likely, and the smallest hashes of a union are found again from the
// smallest of its parts. Keys with the same hash are told apart by their bytes. A line whose hash is past the
// largest kept one costs one comparison.
class SmallestKeyHashes
{
public:
    explicit SmallestKeyHashes(std::uint64_t count) : m_count(count) {}

    void offer(std::uint64_t hash, std::string_view key, std::string_view text, std::size_t source, std::uint64_t line);
    // The kept keys' lines in input order; the draw is left empty.
    std::vector<HeldLine> take();
    // The kept keys and their hashes, smallest first.
    std::vector<std::pair<std::uint64_t, std::string>> keys() const;

private:
    using Key = std::pair<std::uint64_t, std::string>;
    struct Order
    {
        using is_transparent = void;
        template <typename A, typename B> bool operator()(const A &a, const B &b) const
        {
            return a.first != b.first ? a.first < b.first : std::string_view(a.second) < std::string_view(b.second);
        }
    };

    std::uint64_t m_count;
    std::map<Key, std::vector<HeldLine>, Order> m_kept;
};
