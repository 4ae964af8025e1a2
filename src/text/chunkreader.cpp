#include "text/chunkreader.h"

#include "input/inputfile.h"
#include "text/textfilereader.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr std::size_t ReadSize = TextFileReader::ChunkSize * ChunkReader::ChunksPerRead;
}

ChunkReader::ChunkReader() : m_buffer(new char[ReadSize]) {}

ChunkReader::~ChunkReader() = default;

bool ChunkReader::forEachChunk(InputFile &file, const std::function<void(std::string_view)> &chunk,
                               const ReadProgress &progress)
{
    char *buffer = m_buffer.get();
    bool any = false;
    std::uint64_t total = 0;
    for (;;) {
        // Reads fill the buffer unless the file ends, so chunks stay on their 65,536-byte borders.
        const std::size_t got = file.read(buffer, ReadSize);
        for (std::size_t start = 0; start < got; start += TextFileReader::ChunkSize)
            chunk(std::string_view(buffer + start, std::min(TextFileReader::ChunkSize, got - start)));
        any = any || got > 0;
        total += got;
        if (progress && !progress(got))
            return false;
        if (got < ReadSize)
            break;
    }
    // Cut short while it was read: its chunks are not the file's, and the caller keeps none of them.
    if (total < file.identity().size)
        file.failShrank();
    if (!any)
        chunk(std::string_view());
    return true;
}
