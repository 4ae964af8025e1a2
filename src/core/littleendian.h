#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Numbers as the saved files and the compressed formats hold them: least significant byte first, whatever the
// machine, so that what one machine writes another reads the same.
class LittleEndian
{
public:
    // The number in the count (at most 8) bytes from bytes.
    static std::uint64_t load(const unsigned char *bytes, std::size_t count)
    {
        std::uint64_t value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, bytes, count);
        } else {
            for (std::size_t i = count; i-- > 0;)
                value = value << 8 | bytes[i];
        }
        return value;
    }
    static std::uint64_t load(const char *bytes, std::size_t count)
    {
        return load(reinterpret_cast<const unsigned char *>(bytes), count);
    }
    // Appends the count low bytes of value to out.
    static void append(std::string &out, std::uint64_t value, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            out += char((value >> (8 * i)) & 0xff);
    }
};
