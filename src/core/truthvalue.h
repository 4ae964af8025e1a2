#pragma once

#include <string>

// Stored option states are text: "True"/"False" in any letter case, or a number (0 off, else on).
class TruthValue
{
public:
    // Throws Failure (type mismatch) for any other text.
    static bool fromText(const std::string &text);
    static std::string toText(bool value) { return value ? "True" : "False"; }
};
