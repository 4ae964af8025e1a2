#pragma once

#include "text/entrylist.h"

#include <cstddef>
#include <string>

// The two plain readers of a listed file, holding the whole file in memory. The extraction run streams instead
// (LineCounter, ChunkReader) and gives the same entries; these stay as the simple statement of the rules.
class TextFileReader
{
public:
    static constexpr std::size_t ChunkSize = 65536;

    // The lines without their line breaks. A line ends at LF; one CR right before the LF, or at the very end
    // of the file, is dropped. A final line break adds no empty entry; an empty file gives one empty entry.
    static EntryList readFileLines(const std::string &path);
    // Blocks of ChunkSize bytes from the start, the last one holding the rest; bytes unchanged. An empty file
    // gives one empty entry.
    static EntryList readFileChunks(const std::string &path);

    // The whole file as bytes; throws Failure (out of memory) when it cannot be held.
    static std::string readWholeFile(const std::string &path);
};
