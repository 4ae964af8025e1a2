#pragma once

#include <string>

// A command line that asks for something kestrand-pick cannot do: nothing was read or written, the exit status
// is 2, and the message is followed by the hint to --help.
struct UsageError
{
    std::string text;
};
