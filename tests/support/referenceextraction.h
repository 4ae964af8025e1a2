#pragma once

#include "samplers/extractmode.h"

#include <string>
#include <vector>

class RandomSource;

// The plain statement of the four modes: every file held in memory through the plain readers, the pool built
// as a list of entries, the words split into lists. The streaming engine must give the same rows for the same
// draws.
class ReferenceExtraction
{
public:
    struct Outcome
    {
        std::vector<std::string> rows;
        int failedReads = 0;
    };

    static Outcome run(ExtractMode mode, const std::vector<std::string> &paths, RandomSource &random);
};
