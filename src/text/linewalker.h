#pragma once

#include "input/readprogress.h"

#include <cstdint>
#include <functional>
#include <string_view>

class InputFile;

// Hands every line of a file to a visitor, read once through read() (compressed or not), by the line rule of the
// line modes: a line ends at LF, a CR right before it or at the very end is dropped, a final line break adds no
// line, an empty file is one empty line. Only the line being read is held.
class LineWalker
{
public:
    // number: 0-based. The visitor returns false to stop the walk there.
    using Visitor = std::function<bool(std::string_view line, std::uint64_t number)>;

    // false when progress asked to stop; the reader's failures pass through.
    static bool walk(InputFile &file, const Visitor &visit, const ReadProgress &progress = {});
};
