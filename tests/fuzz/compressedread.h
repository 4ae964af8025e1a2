#pragma once

#include <string_view>

// A compressed file read whole through the input-file layer, as every mode reads a listed file: the bytes are
// written to a file and read to their end, which must come or fail with a Failure. Some inputs are also read as
// many copies one after another (concatenated members and frames read as one text), a file large enough for its
// decompression to run on the read-ahead thread; its text must start with the one copy's. A small text read whole
// is also picked from by an extraction run: every row is one of its lines, and a file that cannot be read is
// reported and gives no rows.
class CompressedRead
{
public:
    // The text read of a file at most, so that a small input that expands a thousandfold stays quick.
    static constexpr std::size_t MostText = 64 * 1024 * 1024;

    static void check(std::string_view bytes);
};
