#pragma once

#include "partial/partialsample.h"
#include "partial/splitinputs.h"
#include "samplers/runoutcome.h"

#include <optional>

// What a draw for a distributed sample did: the run's outcome, and the sample drawn, or why nothing was read.
struct PartialOutcome
{
    RunOutcome run;
    // The listed files cannot be split: nothing was read.
    std::optional<SplitInputs::Refusal> refusal;
    // The sample, made whole; nothing when the run was refused or stopped, or when the lines' numbers could not be
    // counted (that failure was reported).
    std::optional<PartialSample> sample;
};
