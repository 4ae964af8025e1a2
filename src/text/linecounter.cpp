#include "text/linecounter.h"

#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "text/linerule.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

LineCounter::LineCounter() : m_buffer(new char[BufferSize]) {}

LineCounter::~LineCounter() = default;

char *LineCounter::lendBuffer()
{
    m_wholeFile.reset();
    m_loadedSize = 0;
    return m_buffer.get();
}

LineIndex LineCounter::count(InputFile &file)
{
    return *count(file, ReadProgress());
}

std::optional<LineIndex> LineCounter::count(InputFile &file, const ReadProgress &progress)
{
    LineIndex index;
    index.path = file.path();
    index.identity = file.identity();
    char *buffer = m_buffer.get();
    char lastByte = 0;
    m_wholeFile.reset();
    m_loadedSize = 0;
    for (;;) {
        const std::size_t got = file.read(buffer, BufferSize);
        if (got == 0)
            break;
        noteBlock(index, buffer, got);
        lastByte = buffer[got - 1];
        if (progress && !progress(got))
            return std::nullopt;
        if (got < BufferSize)
            break;
    }
    // A file cut short while it was read would give lines it never held together.
    if (index.size < index.identity.size)
        file.failShrank();
    index.endsWithLineFeed = lastByte == '\n';
    if (index.size < BufferSize) {
        m_wholeFile = LineIndex::Checkpoint{index.size, index.lineFeeds};
        m_wholePath = index.path;
        m_wholeIdentity = index.identity;
    }
    return index;
}

void LineCounter::noteBlock(LineIndex &index, const char *block, std::size_t size)
{
    const std::uint64_t here = ByteScanner::countLineFeeds(block, size);
    index.checkpoints.push_back(
        {index.size, index.lineFeeds,
         here == 0 ? LineIndex::NoLineFeed : index.size + ByteScanner::findNthLineFeed(block, size, 1)});
    index.lineFeeds += here;
    index.size += size;
}

void LineCounter::loadBlock(InputFile &file, const LineIndex &index, std::size_t checkpoint)
{
    const std::uint64_t offset = index.checkpoints[checkpoint].offset;
    if (m_loadedSize != 0 && m_loadedOffset == offset)
        return;
    const std::uint64_t end =
        checkpoint + 1 < index.checkpoints.size() ? index.checkpoints[checkpoint + 1].offset : index.size;
    // The buffer no longer holds the last counted file.
    m_wholeFile.reset();
    m_loadedSize = 0;
    // A block cut short still serves the lines it holds; what is missing fails when it is looked for.
    const std::size_t got = file.readAt(m_buffer.get(), std::size_t(end - offset), offset);
    if (got == 0)
        file.failChanged();
    // A whole block read is checked against the index at the cost of counting it, which a read of 256 KiB
    // hardly notices: a saved index that no longer describes the file then fails here instead of giving lines
    // from the wrong places.
    const std::uint64_t lineFeedsAfter =
        checkpoint + 1 < index.checkpoints.size() ? index.checkpoints[checkpoint + 1].lineFeedsBefore : index.lineFeeds;
    if (got == end - offset &&
        ByteScanner::countLineFeeds(m_buffer.get(), got) != lineFeedsAfter - index.checkpoints[checkpoint].lineFeedsBefore)
        file.failChanged();
    m_loadedOffset = offset;
    m_loadedSize = got;
    m_loadedLineFeeds = index.checkpoints[checkpoint].lineFeedsBefore;
}

char LineCounter::byteAt(InputFile &file, std::uint64_t offset)
{
    if (m_loadedSize != 0 && offset >= m_loadedOffset && offset - m_loadedOffset < m_loadedSize)
        return m_buffer[std::size_t(offset - m_loadedOffset)];
    char byte = 0;
    if (file.readAt(&byte, 1, offset) != 1)
        file.failChanged();
    return byte;
}

std::uint64_t LineCounter::findLineFeed(InputFile &file, const LineIndex &index, std::uint64_t nth)
{
    // The block holding it is the last one with fewer line feeds before it.
    const auto after = std::partition_point(index.checkpoints.begin(), index.checkpoints.end(),
                                            [&](const LineIndex::Checkpoint &c) { return c.lineFeedsBefore < nth; });
    if (after == index.checkpoints.begin())
        file.failChanged();
    const LineIndex::Checkpoint &block = *std::prev(after);
    if (block.lineFeedsBefore + 1 == nth && block.firstLineFeed != LineIndex::NoLineFeed) {
        if (byteAt(file, block.firstLineFeed) != '\n')
            file.failChanged();
        return block.firstLineFeed;
    }
    const std::uint64_t blockEnd = after != index.checkpoints.end() ? after->offset : index.size;
    // The block is scanned a piece at a time into the front of the buffer, on from the piece loaded last when
    // that lies before the line feed: one line is found reading half a block on average, touching a quarter of
    // the buffer's pages, which a short run pays for more dearly than for the reads.
    std::uint64_t offset = block.offset;
    std::uint64_t before = block.lineFeedsBefore;
    if (m_loadedSize != 0 && m_loadedLineFeeds != UnknownLineFeeds && m_loadedOffset >= block.offset &&
        m_loadedOffset < blockEnd && m_loadedLineFeeds < nth) {
        offset = m_loadedOffset;
        before = m_loadedLineFeeds;
    }
    while (offset < blockEnd) {
        if (m_loadedSize == 0 || m_loadedOffset != offset || m_loadedLineFeeds != before) {
            m_wholeFile.reset();
            const std::size_t want = std::size_t(std::min<std::uint64_t>(PieceSize, blockEnd - offset));
            m_loadedSize = file.readAt(m_buffer.get(), want, offset);
            m_loadedOffset = offset;
            m_loadedLineFeeds = before;
            if (m_loadedSize == 0)
                file.failChanged();
        }
        const std::size_t found = ByteScanner::findNthLineFeed(m_buffer.get(), m_loadedSize, nth - before);
        if (found < m_loadedSize)
            return m_loadedOffset + found;
        before += ByteScanner::countLineFeeds(m_buffer.get(), m_loadedSize);
        offset += m_loadedSize;
    }
    file.failChanged();
}

LineCounter::Span LineCounter::locateLine(InputFile &file, const LineIndex &index, std::uint64_t line)
{
    m_loadedSize = 0;
    return locateInLoaded(file, index, line);
}

std::uint64_t LineCounter::sweepToLineFeed(InputFile &file, const LineIndex &index, std::uint64_t nth, Sweep &sweep)
{
    if (nth == sweep.lineFeeds && sweep.offset > 0)
        return sweep.offset - 1;
    // Most picks lie in the block the sweep is in: looked for in the rest of it before the checkpoints are.
    if (m_loadedSize != 0 && nth > sweep.lineFeeds && sweep.offset >= m_loadedOffset &&
        sweep.offset <= m_loadedOffset + m_loadedSize) {
        if (const std::optional<std::uint64_t> position = sweepOnInLoaded(nth, sweep))
            return *position;
    }
    const auto after = std::partition_point(index.checkpoints.begin(), index.checkpoints.end(),
                                            [&](const LineIndex::Checkpoint &c) { return c.lineFeedsBefore < nth; });
    if (after == index.checkpoints.begin())
        file.failChanged();
    const LineIndex::Checkpoint &block = *std::prev(after);
    const std::uint64_t blockEnd = after != index.checkpoints.end() ? after->offset : index.size;
    // A piece of the block loaded by findLineFeed() is not the block.
    const bool blockLoaded = m_loadedSize != 0 && m_loadedOffset == block.offset &&
                             (m_loadedSize == blockEnd - block.offset || m_loadedSize == BufferSize);
    if (!blockLoaded || sweep.lineFeeds > nth || sweep.offset < block.offset) {
        loadBlock(file, index, std::size_t(std::prev(after) - index.checkpoints.begin()));
        sweep = {block.lineFeedsBefore, block.offset};
    }
    const std::optional<std::uint64_t> position = sweepOnInLoaded(nth, sweep);
    if (!position)
        file.failChanged();
    return *position;
}

std::optional<std::uint64_t> LineCounter::sweepOnInLoaded(std::uint64_t nth, Sweep &sweep) const
{
    const std::size_t at = std::size_t(sweep.offset - m_loadedOffset);
    const std::size_t found =
        ByteScanner::findNthLineFeed(m_buffer.get() + at, m_loadedSize - at, nth - sweep.lineFeeds);
    if (found >= m_loadedSize - at)
        return std::nullopt;
    const std::uint64_t position = m_loadedOffset + at + found;
    sweep = {nth, position + 1};
    return position;
}

LineCounter::Located LineCounter::locateLines(InputFile &file, const LineIndex &index,
                                              const std::vector<std::uint64_t> &lines, std::size_t heldUpTo)
{
    m_loadedSize = 0;
    Located located;
    located.spans.reserve(lines.size());
    located.heldAt.assign(lines.size(), NotHeld);
    // Room for lines of the file's average length, so the texts are not copied as they grow.
    if (!lines.empty() && index.entryCount() > 0)
        located.held.reserve(std::size_t(std::min<std::uint64_t>(
            lines.size() * std::min<std::uint64_t>(heldUpTo, index.size / index.entryCount() + 1), std::uint64_t(1)
                                                                                                       << 30)));
    Sweep sweep;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::uint64_t line = lines[i];
        if (line >= index.entryCount())
            file.failChanged();
        // Line k starts after the kth line feed and ends at the next one, or at the end of what was counted.
        const std::uint64_t start = line == 0 ? 0 : sweepToLineFeed(file, index, line, sweep) + 1;
        const std::uint64_t end =
            line + 1 <= index.lineFeeds ? sweepToLineFeed(file, index, line + 1, sweep) : index.size;
        if (end < start)
            file.failChanged();
        const std::uint64_t length = LineRule::textLength(end - start, [&] { return byteAt(file, end - 1); });
        located.spans.push_back({start, length});
        if (length <= heldUpTo && m_loadedSize != 0 && start >= m_loadedOffset &&
            start + length <= m_loadedOffset + m_loadedSize) {
            located.heldAt[i] = located.held.size();
            located.held.append(m_buffer.get() + (start - m_loadedOffset), std::size_t(length));
        }
    }
    return located;
}

LineCounter::Span LineCounter::locateInLoaded(InputFile &file, const LineIndex &index, std::uint64_t line)
{
    if (line >= index.entryCount())
        file.failChanged();
    // Line k starts after the kth line feed and ends at the next one, or at the end of what was counted.
    const std::uint64_t start = line == 0 ? 0 : findLineFeed(file, index, line) + 1;
    const std::uint64_t end = line + 1 <= index.lineFeeds ? findLineFeed(file, index, line + 1) : index.size;
    if (end < start)
        file.failChanged();
    return {start, LineRule::textLength(end - start, [&] { return byteAt(file, end - 1); })};
}

std::optional<std::string> LineCounter::heldLine(const LineIndex &index, std::uint64_t line) const
{
    if (!m_wholeFile || m_wholeFile->offset != index.size || m_wholeFile->lineFeedsBefore != index.lineFeeds ||
        m_wholePath != index.path || !(m_wholeIdentity == index.identity) || line >= index.entryCount())
        return std::nullopt;
    const char *buffer = m_buffer.get();
    const std::size_t size = std::size_t(index.size);
    const std::size_t start = line == 0 ? 0 : ByteScanner::findNthLineFeed(buffer, size, line) + 1;
    const std::size_t end = start + ByteScanner::findNthLineFeed(buffer + start, size - start, 1);
    return std::string(LineRule::text(std::string_view(buffer + start, std::min(end, size) - start)));
}

std::string LineCounter::fetchLine(InputFile &file, const LineIndex &index, std::uint64_t line)
{
    if (std::optional<std::string> text = heldLine(index, line))
        return std::move(*text);
    return readSpan(file, locateLine(file, index, line));
}

std::string LineCounter::readSpan(InputFile &file, Span span)
{
    std::string text;
    try {
        text.resize(std::size_t(span.length));
    } catch (const std::bad_alloc &) {
        file.failTooLarge();
    } catch (const std::length_error &) {
        file.failTooLarge();
    }
    // A line never holds a line feed: one inside means the count it was located by does not describe the file.
    if (file.readAt(text.data(), text.size(), span.offset) != text.size() ||
        std::memchr(text.data(), '\n', text.size()) != nullptr)
        file.failChanged();
    return text;
}
