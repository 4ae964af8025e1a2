#pragma once

#include "samplers/sampler.h"
#include "saved/lineindexcache.h"

#include <memory>

// The saved line indexes and counts as a run's samplers use them: none with --no-index, and a damaged saved file
// told to the run's report at its reading step, as every other message of the read is.
class RunIndexCache
{
public:
    static std::unique_ptr<LineIndexCache> open(const SamplerContext &context);
};
