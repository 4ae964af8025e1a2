#pragma once

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>

// Every count within five standard deviations of runs * p: never fails by chance in practice.
inline void expectUniform(const std::map<std::string, int> &counts, std::size_t outcomes, int runs,
                          const std::string &name)
{
    ASSERT_EQ(counts.size(), outcomes) << name;
    const double p = 1.0 / double(outcomes);
    const double sigma = std::sqrt(runs * p * (1 - p));
    for (const auto &[outcome, count] : counts)
        EXPECT_LT(std::abs(count - runs * p), 5 * sigma) << name << ": " << outcome << " " << count;
}
