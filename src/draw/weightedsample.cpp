#include "draw/weightedsample.h"

#include "draw/keydraws.h"

#include <cmath>

WeightedSample::WeightedSample(RandomSource &random, std::uint64_t count) : m_random(random), m_keys(count) {}

void WeightedSample::drawJump()
{
    // No line of the weights to come gets in with chance exp(-T * S) for a sum S of their weights.
    const double largest = m_keys.largest();
    m_weightToPass = largest > 0 ? -std::log(KeyDraws::openUnit(m_random)) / largest : HUGE_VAL;
}

void WeightedSample::offer(double weight, std::string_view text, std::size_t source, std::uint64_t line)
{
    if (!m_keys.full()) {
        m_keys.offer(KeyDraws::exponential(m_random, weight), text, source, line);
        if (m_keys.full() && m_keys.size() > 0)
            drawJump();
        return;
    }
    if (m_keys.size() == 0)
        return;
    m_weightToPass -= weight;
    if (m_weightToPass > 0)
        return;
    // This line's key is below T: drawn from the exponential of rate weight cut off at T.
    const double largest = m_keys.largest();
    const double below = -std::expm1(-weight * largest); // the chance of a key below T
    const double key = -std::log1p(-KeyDraws::openUnit(m_random) * below) / weight;
    m_keys.offer(key, text, source, line);
    drawJump();
}

std::vector<SmallestKeys<double>::Entry> WeightedSample::take()
{
    m_weightToPass = 0;
    return m_keys.take();
}
