#pragma once

#include "text/lineindex.h"

#include <string_view>

// Looks lines up through an index that parsed but need not describe the file: a saved index trusted by its stamp
// while the file's bytes say otherwise. The file is made index.size bytes long (bytes first, the rest a hole), and
// a few lines of it are fetched and located: each look-up must fail with a Failure or give a line, never read
// past the file nor hand back a line feed inside a line.
class IndexProbe
{
public:
    // Larger indexes are only parsed: a file of their size would cost the disk more than it shows.
    static constexpr std::uint64_t MostBytes = 8 * 1024 * 1024;

    static void lookUp(LineIndex index, std::string_view bytes);
    // Whether two indexes say the same of a file: its size, line feeds, ending and checkpoints.
    static bool sameIndex(const LineIndex &a, const LineIndex &b);
};
