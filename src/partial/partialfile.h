#pragma once

#include "partial/partialsample.h"

#include <string>
#include <vector>

// A file of stored partials, as a merge takes them: a file, or standard input for "-", holding one partial or
// several concatenated.
class PartialFile
{
public:
    // Every partial the file at path holds, in order. Throws Failure when the file cannot be read, and when what
    // it holds is damaged, of another version or no partial at all (the description naming it by name).
    static std::vector<PartialSample> read(const std::string &path, const std::string &name);
};
