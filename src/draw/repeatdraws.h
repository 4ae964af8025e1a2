#pragma once

#include "draw/keyedreservoir.h"
#include "text/linetaker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class RandomSource;

// K draws with replacement out of the lines fed to it, in one streaming pass: K independent reservoirs of one
// line each. A reservoir that holds one of the first n lines takes line n + 1 with chance 1/(n + 1), so the line
// it takes next is drawn at once (the n-th line after a uniform u is the first past n/u); the reservoirs wait in
// a heap by that line, and the lines none of them waits for are passed by counting. K is not bounded by the line
// count, and a line taken by several reservoirs is held once.
class RepeatDraws : public LineTaker
{
public:
    RepeatDraws(RandomSource &random, std::uint64_t count);

    void setSource(std::size_t source) { m_source = source; }
    std::uint64_t linesToPass() const override;
    void pass(std::uint64_t lines) override;
    void take(std::string &&text, std::uint64_t place) override;

    // The K draws in the order of the reservoirs, which is a random order; none when no line took part.
    std::vector<KeyedReservoir::Line> takeLines();
    // What taking lines lines, and then takeLines(), draws, with the very same draws, without their texts: the
    // places (0-based among the lines taken) in the reservoirs' order; none when no line took part.
    std::vector<std::uint64_t> drawPlaces(std::uint64_t lines);

private:
    struct Held
    {
        std::string text;
        std::size_t source = 0;
        std::uint64_t place = 0;
    };
    // A reservoir waiting for the line numbered next (0-based among those taking part).
    using Waiting = std::pair<std::uint64_t, std::size_t>;

    std::uint64_t drawNextLine();

    RandomSource &m_random;
    std::vector<std::shared_ptr<const Held>> m_slots;
    std::vector<Waiting> m_waiting; // a min-heap by line
    std::uint64_t m_seen = 0;
    std::size_t m_source = 0;
};
