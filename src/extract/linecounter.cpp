/*
 * Counts a file's line feeds in BufferSize reads, noting at each read's start the offset and the
 * line feeds before it. A later fetch starts from the nearest checkpoint and reads on with pread
 * to find the line's bounds, failing when the file no longer matches what was counted. When the
 * counted file fit in one buffer, its bytes stay there and a matching fetch takes the line without
 * reading. A trailing carriage return is dropped from each fetched line.
 */
#include "extract/linecounter.h"

#include "extract/bytescanner.h"
#include "extract/inputfile.h"

#include <algorithm>
#include <new>
#include <stdexcept>

LineCounter::LineCounter() : m_buffer(new char[BufferSize]) {}

LineCounter::~LineCounter() = default;

LineIndex LineCounter::count(InputFile &file)
{
    LineIndex index;
    index.path = file.path();
    index.identity = file.identity();
    char *buffer = m_buffer.get();
    char lastByte = 0;
    for (;;) {
        const std::size_t got = file.read(buffer, BufferSize);
        if (got == 0)
            break;
        // Each checkpoint is noted before its buffer's line feeds are added, so it holds the feeds
        // before its offset.
        index.checkpoints.push_back({index.size, index.lineFeeds});
        index.lineFeeds += ByteScanner::countLineFeeds(buffer, got);
        lastByte = buffer[got - 1];
        index.size += got;
        // A short read means the end of the file.
        if (got < BufferSize)
            break;
    }
    // An empty file leaves lastByte at 0, so it does not end with a line feed.
    index.endsWithLineFeed = lastByte == '\n';
    m_wholeFile.reset();
    // Only a file smaller than the buffer still lies whole in it; a file of exactly BufferSize
    // took a second, empty read and is not kept.
    if (index.size < BufferSize) {
        m_wholeFile = LineIndex::Checkpoint{index.size, index.lineFeeds};
        m_wholePath = index.path;
        m_wholeIdentity = index.identity;
    }
    return index;
}

std::string LineCounter::fetchLine(InputFile &file, const LineIndex &index, std::uint64_t line)
{
    // A line beyond the counted entries means the index no longer fits the file.
    if (line >= index.entryCount())
        file.failChanged();
    if (std::optional<std::string> text = takeFromBuffer(index, line))
        return std::move(*text);
    char *buffer = m_buffer.get();

    // The line starts after the line-th line feed; begin at the last checkpoint with fewer before it.
    std::uint64_t start = 0;
    if (line > 0) {
        const auto after =
            std::partition_point(index.checkpoints.begin(), index.checkpoints.end(),
                                 [&](const LineIndex::Checkpoint &c) { return c.lineFeedsBefore < line; });
        if (after == index.checkpoints.begin())
            file.failChanged();
        std::uint64_t offset = std::prev(after)->offset;
        std::uint64_t wanted = line - std::prev(after)->lineFeedsBefore;
        for (;;) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(BufferSize, index.size - offset));
            const std::size_t got = want == 0 ? 0 : file.readAt(buffer, want, offset);
            // Running out of bytes before the wanted feed means the file no longer holds what was
            // counted.
            if (got == 0)
                file.failChanged();
            const std::uint64_t here = ByteScanner::countLineFeeds(buffer, got);
            if (here >= wanted) {
                // The line starts one byte after the wanted-th line feed of this buffer.
                start = offset + ByteScanner::findNthLineFeed(buffer, got, wanted) + 1;
                break;
            }
            wanted -= here;
            offset += got;
        }
    }

    // The line ends at the next line feed or at the end of what was counted.
    std::uint64_t end = start;
    bool endedByLineFeed = false;
    while (end < index.size) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(BufferSize, index.size - end));
        const std::size_t got = file.readAt(buffer, want, end);
        if (got == 0)
            file.failChanged();
        const std::size_t found = ByteScanner::findNthLineFeed(buffer, got, 1);
        end += found;
        // A found position below got is a line feed inside the buffer; otherwise the whole buffer
        // belongs to the line.
        if (found < got) {
            endedByLineFeed = true;
            break;
        }
    }
    // Running to the end without a line feed is only right at the counted end.
    if (!endedByLineFeed && end != index.size)
        file.failChanged();

    std::string text;
    try {
        // A line too large to allocate is reported as too large rather than as an allocation
        // error.
        text.resize(std::size_t(end - start));
    } catch (const std::bad_alloc &) {
        file.failTooLarge();
    } catch (const std::length_error &) {
        file.failTooLarge();
    }
    if (file.readAt(text.data(), text.size(), start) != text.size())
        file.failChanged();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

std::optional<std::string> LineCounter::takeFromBuffer(const LineIndex &index, std::uint64_t line) const
{
    if (!m_wholeFile || m_wholeFile->offset != index.size || m_wholeFile->lineFeedsBefore != index.lineFeeds ||
        m_wholePath != index.path || !(m_wholeIdentity == index.identity))
        return std::nullopt;
    const char *buffer = m_buffer.get();
    const std::size_t size = std::size_t(index.size);
    const std::size_t start = line == 0 ? 0 : ByteScanner::findNthLineFeed(buffer, size, line) + 1;
    const std::size_t end = start + ByteScanner::findNthLineFeed(buffer + start, size - start, 1);
    std::string text(buffer + start, std::min(end, size) - start);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}
