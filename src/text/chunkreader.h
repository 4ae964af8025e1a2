#pragma once

#include "input/readprogress.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

class InputFile;

// Streams a file as the chunk reader's blocks of 65,536 bytes, handing each to a callback while only a few of
// them are held at a time. An empty file gives one empty chunk. A file that ends before the size it had when it was
// opened fails once all of it was handed out. After each read, progress hears how many bytes it held.
class ChunkReader
{
public:
    static constexpr std::size_t ChunksPerRead = 16;

    ChunkReader();
    ~ChunkReader();

    // False when progress asked to stop before the file's end: the chunks handed out so far are not the file's.
    bool forEachChunk(InputFile &file, const std::function<void(std::string_view)> &chunk,
                      const ReadProgress &progress = {});

private:
    std::unique_ptr<char[]> m_buffer;
};
