#pragma once

#include <cstdint>
#include <string_view>

// What RecordReader hands each record to, as a view that is good until the call returns.
class RecordTaker
{
public:
    virtual ~RecordTaker() = default;

    // The file's first record, when the file has a header.
    virtual void takeHeader(std::string_view /*record*/) {}
    // A record taking part; line is the 1-based line it starts on.
    virtual void take(std::string_view record, std::uint64_t line) = 0;
};
