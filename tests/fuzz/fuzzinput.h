#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A fuzzed input cut into the pieces a target needs: a selector byte that chooses how the rest is taken, and
// parts between record separators (0x1e), a byte that text rarely holds, so that a mutation of one part leaves
// the others whole.
class FuzzInput
{
public:
    static constexpr char Separator = '\x1e';

    FuzzInput(const std::uint8_t *data, std::size_t size);

    // The first byte (0 for an empty input), and the bytes after it.
    std::uint8_t selector() const { return m_selector; }
    std::string_view rest() const { return m_rest; }
    // The rest cut at each separator; at least one part, at most most (the last keeps any further separators).
    std::vector<std::string_view> parts(std::size_t most) const;

private:
    std::uint8_t m_selector = 0;
    std::string_view m_rest;
};
