#pragma once

#include "samplers/extractmode.h"
#include "samplers/runoutcome.h"

#include <QString>
#include <optional>

// What the status line says after a run: how many rows from how many files in how long, what a stopped run kept,
// or why there are no rows at all.
class RunSummary
{
public:
    static QString describe(const RunOutcome &outcome, std::optional<ExtractMode> mode, bool stopped, double seconds);
};
