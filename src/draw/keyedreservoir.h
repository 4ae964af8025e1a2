#pragma once

#include "text/linetaker.h"

#include <cstdint>
#include <string>
#include <vector>

class RandomSource;

// An exact sample that merges: every line taking part gets an independent uniform 64-bit key, and the K lines
// with the smallest keys are kept. The K smallest keys of any union of such samples are a uniform K-set of all
// their lines, and ordering them by key is a uniformly random order. Once K lines are held, a line can only get in
// with a key below the largest held one, so the lines to pass before the next one that does are drawn at once
// (a geometric jump) and that line's key is drawn below the bound: a long input costs a few draws, not one a line.
// With a probability instead of K, each line is kept on its own with that probability, the gaps drawn alike.
class KeyedReservoir : public LineTaker
{
public:
    struct Line
    {
        std::uint64_t key = 0; // 0 for lines kept by probability
        std::string text;
        std::size_t source = 0; // what it was read from (a file, a range of one), as setSource() named it
        std::uint64_t place = 0;
    };

    static KeyedReservoir smallestKeys(RandomSource &random, std::uint64_t count);
    static KeyedReservoir withProbability(RandomSource &random, double probability);

    void setSource(std::size_t source) { m_source = source; }
    std::uint64_t linesToPass() const override { return m_toPass; }
    void pass(std::uint64_t lines) override;
    void take(std::string &&text, std::uint64_t place) override;

    // Lines that took part so far.
    std::uint64_t seen() const { return m_seen; }
    // The kept lines: by key for K, in reading order for a probability. The sampler is left empty.
    std::vector<Line> takeLines();

private:
    KeyedReservoir(RandomSource &random, std::uint64_t count, double probability);

    std::uint64_t drawBelow(std::uint64_t bound);
    // Failures before the first success of chance p (0 < p <= 1).
    std::uint64_t drawGap(double chance);
    void drawNextJump();

    RandomSource &m_random;
    std::uint64_t m_count;
    double m_probability;     // 0: keep the K smallest keys
    std::vector<Line> m_kept; // a max-heap by key when keeping keys
    std::uint64_t m_toPass = 0;
    std::uint64_t m_seen = 0;
    std::size_t m_source = 0;
};
