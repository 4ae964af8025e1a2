#pragma once

#include "cli/usageerror.h"

#include <functional>
#include <optional>

// How one of kestrand-pick's commands ended, for the owner of the output (PickCommand) to finish or abandon it and
// to choose the exit status. Failures were reported as they came; they are counted by the error report.
struct CommandResult
{
    // Abandon: an existing output keeps what it holds (nothing could be read, or nothing is to be written).
    enum class Output { Finish, Abandon };

    Output output = Output::Finish;
    // The command line asks for what cannot be done: exit 2, with the hint to --help.
    std::optional<UsageError> usage;
    // Inputs that do not fit together (partials of other runs): said already, exit 2.
    bool refused = false;
    // Done once the output is whole (finished without a failure): what the run must not record before its rows
    // are out, such as the cards a deal showed.
    std::function<void()> whenWhole;

    static CommandResult abandoned() { return {Output::Abandon, std::nullopt, false, {}}; }
    static CommandResult refusedAsUsage(UsageError error) { return {Output::Abandon, std::move(error), false, {}}; }
    static CommandResult refusedInputs() { return {Output::Abandon, std::nullopt, true, {}}; }
};
