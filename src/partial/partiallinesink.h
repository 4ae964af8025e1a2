#pragma once

#include "partial/partialsample.h"
#include "samplers/runoutcome.h"

// Where a partition's kept lines go as the draw gives them up, so that a partial of millions of lines is written
// without being held: first the sample made whole but for its lines, then each line in the sample's order.
class PartialLineSink
{
public:
    virtual ~PartialLineSink() = default;

    // The sample without its lines, and what the run did; false when the lines are not wanted (nothing is taken).
    virtual bool begin(const PartialSample &sample, const RunOutcome &run) = 0;
    // The next kept line; its bytes may be moved from.
    virtual void take(PartialSample::Line &line) = 0;
};
