#pragma once

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

// The chi-square value a fitting draw exceeds with probability 1e-6 (Wilson-Hilferty, z = 4.753): a test that
// checks it never fails by chance in practice, yet catches a bias of a few percent.
inline double chiSquareLimit(int degrees)
{
    const double k = degrees;
    const double term = 1 - 2 / (9 * k) + 4.753 * std::sqrt(2 / (9 * k));
    return k * term * term * term;
}

// counts of runs draws against the exact probability of each outcome; an outcome of probability 0 must not occur.
inline void expectDistribution(const std::map<std::string, int> &counts,
                               const std::map<std::string, double> &probabilities, int runs, const std::string &name)
{
    double sum = 0;
    int degrees = -1;
    for (const auto &[outcome, p] : probabilities) {
        const auto found = counts.find(outcome);
        const double count = found == counts.end() ? 0 : found->second;
        if (p == 0) {
            EXPECT_EQ(count, 0) << name << ": " << outcome << " cannot be drawn";
            continue;
        }
        const double expected = p * runs;
        sum += (count - expected) * (count - expected) / expected;
        ++degrees;
    }
    for (const auto &[outcome, count] : counts)
        EXPECT_TRUE(probabilities.count(outcome)) << name << ": unexpected outcome " << outcome;
    EXPECT_LT(sum, chiSquareLimit(degrees)) << name;
}
