/*
 * Reads the lines that start in a byte range through one buffer, with the cursor m_at/m_got and
 * m_bufferStart shared by every step. read resets the per-read state, then findFirstLine moves
 * past a line the range before owns. Each line then runs beginLine, one readLinePart per buffer it
 * touches, and endLine, which takes or passes it. Between lines jumpOverPassedLines counts line
 * feeds to skip unwanted lines without collecting them.
 */
#include "text/rangelinereader.h"

#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "text/linerule.h"
#include "text/linetaker.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr std::size_t BufferSize = 256 * 1024;

} // namespace

RangeLineReader::RangeLineReader(bool skipEmpty, bool header)
    : m_skipEmpty(skipEmpty), m_header(header), m_buffer(new char[BufferSize])
{
}

RangeLineReader::~RangeLineReader() = default;

void RangeLineReader::fetch(InputFile &file)
{
    m_bufferStart = m_position;
    if (file.sequential()) {
        m_got = file.read(m_buffer.get(), BufferSize);
    } else {
        // A regular file is capped at its size when opened, not at the range's end, since the last
        // line is read past the range to its line break.
        const std::uint64_t left = m_end - std::min(m_end, m_position);
        m_got = file.readAt(m_buffer.get(), std::size_t(std::min<std::uint64_t>(BufferSize, left)), m_position);
    }
    m_position += m_got;
    m_at = 0;
    // Zeroing m_got makes the caller see an end of input; the stopped flag tells it apart from a
    // real end.
    if (m_got > 0 && m_progress && !m_progress(m_got)) {
        m_outcome.stopped = true;
        m_got = 0;
    }
}

bool RangeLineReader::findFirstLine(InputFile &file, std::uint64_t from)
{
    m_position = from;
    if (from > 0) {
        char before = 0;
        if (file.readAt(&before, 1, from - 1) == 1 && before != '\n') {
            // The line under way at from is the range before's: ours start after its line feed.
            for (;;) {
                fetch(file);
                // No line feed before the end, or a stop: no line starts in this range.
                if (m_got == 0)
                    return false;
                const void *feed = std::memchr(m_buffer.get(), '\n', m_got);
                if (feed) {
                    m_at = std::size_t(static_cast<const char *>(feed) - m_buffer.get()) + 1;
                    return true;
                }
            }
        }
    }
    fetch(file);
    return true;
}

void RangeLineReader::beginLine(LineTaker &sampler)
{
    m_line = OpenLine();
    m_line.place = m_outcome.lines++;
    m_line.start = m_bufferStart + m_at;
    // Only a range starting at 0 can hold the header. Whether the line is collected is decided
    // once, here, from whether the sampler wants it.
    m_line.isHeader = m_header && m_line.place == 0 && m_range.begin == 0;
    m_line.collecting = m_line.isHeader || sampler.linesToPass() == 0;
    m_inLine = true;
}

void RangeLineReader::endLine(LineTaker &sampler)
{
    // This drops a CR before the LF or at the end; the collected text still holds that CR, hence
    // the resize.
    const std::uint64_t textLength = LineRule::textLength(m_line.length, m_line.lastByte);
    if (m_line.collecting)
        m_line.text.resize(std::size_t(textLength));
    // An empty line that is skipped is neither taken nor passed, so it uses up none of
    // linesToPass, though it still counts in lines and places.
    if (m_line.isHeader)
        m_outcome.header = std::move(m_line.text);
    else if (m_skipEmpty && textLength == 0)
        ; // takes no part
    else if (m_line.collecting)
        sampler.take(std::move(m_line.text), m_line.place);
    else
        sampler.pass(1);
    m_inLine = false;
}

bool RangeLineReader::jumpOverPassedLines(LineTaker &sampler)
{
    const std::uint64_t toPass = sampler.linesToPass();
    const bool headerDue = m_header && m_range.begin == 0 && m_outcome.lines == 0;
    // Counting feeds cannot tell empty lines apart, which skipEmpty must not pass, and the header
    // must be read whole; both cases fall back to reading line by line.
    if (toPass == 0 || m_skipEmpty || headerDue)
        return false;
    // Only line feeds before the range's end end lines of this range.
    const char *buffer = m_buffer.get();
    const std::size_t end = std::size_t(std::min<std::uint64_t>(m_got, m_to - m_bufferStart));
    // Example: with toPass 5 and three feeds left before end, the fifth is not found. The three
    // lines are passed, m_at moves after the last feed, and the partial line after it is then read
    // normally.
    const std::size_t found = ByteScanner::findNthLineFeed(buffer + m_at, end - m_at, toPass);
    if (found < end - m_at) {
        sampler.pass(toPass);
        m_outcome.lines += toPass;
        m_at += found + 1;
        return true;
    }
    const std::uint64_t passed = ByteScanner::countLineFeeds(buffer + m_at, end - m_at);
    if (passed == 0)
        return false;
    sampler.pass(passed);
    m_outcome.lines += passed;
    const char *last = static_cast<const char *>(::memrchr(buffer + m_at, '\n', end - m_at));
    m_at = std::size_t(last - buffer) + 1;
    return true;
}

void RangeLineReader::readLinePart(LineTaker &sampler)
{
    const char *buffer = m_buffer.get();
    const char *feed = static_cast<const char *>(std::memchr(buffer + m_at, '\n', m_got - m_at));
    const std::size_t end = feed ? std::size_t(feed - buffer) : m_got;
    if (end > m_at) {
        if (m_line.collecting)
            m_line.text.append(buffer + m_at, end - m_at);
        m_line.length += end - m_at;
        // lastByte changes only when bytes were added, so an empty part, when the LF opens the
        // next buffer, keeps the CR seen before it.
        m_line.lastByte = buffer[end - 1];
    }
    m_at = end;
    if (feed) {
        endLine(sampler);
        ++m_at;
    }
}

RangeLineReader::Outcome RangeLineReader::read(InputFile &file, ByteRange range, LineTaker &sampler,
                                               const ReadProgress &progress)
{
    m_outcome = Outcome();
    m_progress = progress;
    m_range = range;
    m_inLine = false;
    const bool sequential = file.sequential();
    m_end = sequential ? std::numeric_limits<std::uint64_t>::max() : file.identity().size;
    m_to = sequential ? std::numeric_limits<std::uint64_t>::max() : range.end;
    if (!findFirstLine(file, range.begin) || m_outcome.stopped)
        return m_outcome;
    // A range starting past 0 has bytes before it, so finding no bytes there is no empty file and
    // adds no line.
    const bool anyByte = m_got > 0 || range.begin > 0;
    for (;;) {
        if (atEnd()) {
            fetch(file);
            if (m_outcome.stopped)
                return std::move(m_outcome);
            if (m_got == 0)
                break;
        }
        if (!m_inLine) {
            // This is checked only where a line starts, so a line begun before m_to is read on
            // past it. Example: range [100, 200), byte 99 no line feed, next LF at 250: the cursor
            // lands at 251 and no line is read.
            if (m_bufferStart + m_at >= m_to)
                return m_outcome; // the lines from here on are the next range's
            if (jumpOverPassedLines(sampler))
                continue;
            beginLine(sampler);
        }
        readLinePart(sampler);
    }
    // The last line without a line break, or the one empty line of an empty file.
    if (m_inLine) {
        endLine(sampler);
    } else if (!anyByte) {
        beginLine(sampler);
        endLine(sampler);
    }
    return std::move(m_outcome);
}
