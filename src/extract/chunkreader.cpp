/*
 * Cuts a file into chunks of TextFileReader::ChunkSize bytes. It reads ChunksPerRead of them at a
 * time into one buffer the reader owns and reuses, and hands each chunk to the callback as a view
 * that lasts only until the next read.
 */
#include "extract/chunkreader.h"

#include "extract/inputfile.h"
#include "extract/textfilereader.h"

#include <algorithm>

namespace {
constexpr std::size_t ReadSize = TextFileReader::ChunkSize * ChunkReader::ChunksPerRead;
}

ChunkReader::ChunkReader() : m_buffer(new char[ReadSize]) {}

ChunkReader::~ChunkReader() = default;

void ChunkReader::forEachChunk(InputFile &file, const std::function<void(std::string_view)> &chunk)
{
    char *buffer = m_buffer.get();
    bool any = false;
    for (;;) {
        // Reads fill the buffer unless the file ends, so chunks stay on their 65,536-byte borders.
        const std::size_t got = file.read(buffer, ReadSize);
        for (std::size_t start = 0; start < got; start += TextFileReader::ChunkSize)
            chunk(std::string_view(buffer + start, std::min(TextFileReader::ChunkSize, got - start)));
        any = any || got > 0;
        if (got < ReadSize)
            break;
    }
    // An empty file still yields one empty chunk, so the callback always runs at least once.
    if (!any)
        chunk(std::string_view());
}
