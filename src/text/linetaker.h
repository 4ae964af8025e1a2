#pragma once

#include <cstdint>
#include <string>

// What a reader hands the lines it reads to: the sampler says how many lines it lets pass before it wants one, so
// the reader can jump over them by counting line feeds instead of looking at each.
class LineTaker
{
public:
    virtual ~LineTaker() = default;

    // Lines taking part that go by unwanted before the next one is taken.
    virtual std::uint64_t linesToPass() const = 0;
    // lines (at most linesToPass()) went by.
    virtual void pass(std::uint64_t lines) = 0;
    // The next line taking part, when linesToPass() is 0; place is its 0-based number among the lines of the
    // range being read.
    virtual void take(std::string &&text, std::uint64_t place) = 0;
};
