#pragma once

#include <cstddef>
#include <string>

// Bytes that tell every position apart, so a byte lost, doubled or moved shows; every fifth number ends in a
// carriage return, so that the bytes hold line ends too.
inline std::string numberedBytes(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += std::to_string(i) + (i % 5 == 0 ? "\r" : ",");
    bytes.resize(size);
    return bytes;
}
