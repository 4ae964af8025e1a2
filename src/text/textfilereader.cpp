/*
 * Reads a whole file into one string, then lists its entries as (offset, length) pairs over those
 * bytes: lines cut by LineRule, or fixed-size chunks.
 */
#include "text/textfilereader.h"

#include "input/inputfile.h"
#include "text/linerule.h"

#include <cstring>
#include <new>
#include <stdexcept>

std::string TextFileReader::readWholeFile(const std::string &path)
{
    InputFile file(path);
    std::string bytes;
    try {
        // The size at opening is a hint only: the file may grow or shrink while it is read.
        std::size_t capacity = std::size_t(file.identity().size) + 1;
        std::size_t filled = 0;
        for (;;) {
            bytes.resize(capacity);
            const std::size_t got = file.read(bytes.data() + filled, capacity - filled);
            filled += got;
            if (filled < capacity)
                break;
            capacity *= 2;
        }
        bytes.resize(filled);
    } catch (const std::bad_alloc &) {
        file.failTooLarge();
    } catch (const std::length_error &) {
        file.failTooLarge();
    }
    return bytes;
}

EntryList TextFileReader::readFileLines(const std::string &path)
{
    std::string bytes = readWholeFile(path);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    while (start < size) {
        const void *found = std::memchr(bytes.data() + start, '\n', size - start);
        const std::size_t end = found ? std::size_t(static_cast<const char *>(found) - bytes.data()) : size;
        // The length is the text's, without the LF or a CR before it. start steps past the LF, so
        // a final LF leaves start at size and adds no entry. Example: "a\r\nb" gives (0, 1) and
        // (3, 1).
        spans.emplace_back(start, LineRule::text(std::string_view(bytes).substr(start, end - start)).size());
        start = end + 1;
    }
    if (spans.empty())
        spans.emplace_back(0, 0);
    return EntryList(std::move(bytes), std::move(spans));
}

EntryList TextFileReader::readFileChunks(const std::string &path)
{
    std::string bytes = readWholeFile(path);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Example: 150000 bytes give 65536, 65536 and 18928.
    for (std::size_t start = 0; start < bytes.size(); start += ChunkSize)
        spans.emplace_back(start, std::min(ChunkSize, bytes.size() - start));
    if (spans.empty())
        spans.emplace_back(0, 0);
    return EntryList(std::move(bytes), std::move(spans));
}
