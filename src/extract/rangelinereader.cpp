/*
 * Reads the lines that start in one byte window of a file and feeds them to a LineSampler, either
 * as text to take or as lines to pass. findFirstLine skips the end of a line begun before the
 * window. read stops at the first line starting at or past the window's end, but finishes a line
 * that runs over that end. fetch refills one buffer, by offset up to the file's size for regular
 * files, or by reading on for sequential ones, whose window end is ignored. While the sampler
 * wants no line soon, whole runs of lines are skipped by counting line feeds.
 */
#include "extract/rangelinereader.h"

#include "extract/bytescanner.h"
#include "extract/inputfile.h"
#include "extract/linesampler.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// A line longer than one buffer is gathered over several fetches.
constexpr std::size_t BufferSize = 256 * 1024;

// The line being read: its bytes so far, and its text when the sampler or the header wants it.
struct OpenLine
{
    // The line's number within this window, from 0.
    std::uint64_t place = 0;
    // Bytes of the line without its line feed, a trailing CR included.
    std::uint64_t length = 0;
    char lastByte = 0;
    // Only collecting lines keep their text; the others are just measured.
    bool collecting = false;
    bool isHeader = false;
    std::string text;
};
} // namespace

RangeLineReader::RangeLineReader(bool skipEmpty, bool header)
    : m_skipEmpty(skipEmpty), m_header(header), m_buffer(new char[BufferSize])
{
}

RangeLineReader::~RangeLineReader() = default;

void RangeLineReader::fetch(InputFile &file)
{
    // m_bufferStart is the file offset of m_buffer[0], so m_bufferStart + m_at is the offset of
    // the next unread byte.
    m_bufferStart = m_position;
    if (file.sequential()) {
        m_got = file.read(m_buffer.get(), BufferSize);
    } else {
        // Reads stop at m_end, the size in the file's identity, so bytes appended after the read
        // began are never seen.
        const std::uint64_t left = m_end - std::min(m_end, m_position);
        m_got = file.readAt(m_buffer.get(), std::size_t(std::min<std::uint64_t>(BufferSize, left)), m_position);
    }
    m_position += m_got;
    m_at = 0;
}

bool RangeLineReader::findFirstLine(InputFile &file, std::uint64_t from)
{
    m_position = from;
    // At offset 0, or when the byte before from is a line feed, the window begins right on a line
    // start.
    if (from > 0) {
        char before = 0;
        if (file.readAt(&before, 1, from - 1) == 1 && before != '\n') {
            // The line under way at from is the range before's: ours start after its line feed.
            for (;;) {
                fetch(file);
                // A file that ends inside that line leaves this window no line at all.
                if (m_got == 0)
                    return false;
                const void *feed = std::memchr(m_buffer.get(), '\n', m_got);
                if (feed) {
                    // m_at points just past the line feed, at this window's first line.
                    m_at = std::size_t(static_cast<const char *>(feed) - m_buffer.get()) + 1;
                    return true;
                }
            }
        }
    }
    fetch(file);
    return true;
}

RangeLineReader::Outcome RangeLineReader::read(InputFile &file, SplitRange::Window window, LineSampler &sampler)
{
    Outcome outcome;
    const bool sequential = file.sequential();
    // A stream has no known size or window end, so both limits are set to the largest value.
    m_end = sequential ? std::numeric_limits<std::uint64_t>::max() : file.identity().size;
    const std::uint64_t to = sequential ? std::numeric_limits<std::uint64_t>::max() : window.to;
    if (!findFirstLine(file, window.from))
        return outcome;
    // Tells an empty file, which still has one empty line, apart from a window that starts past
    // the end.
    const bool anyByte = m_got > 0 || window.from > 0;
    OpenLine line;
    bool inLine = false;

    const auto endLine = [&] {
        // A CR before the line feed belongs to a CRLF break: it is dropped from the text and
        // ignored for emptiness, so a line of just "\r" has length 1 and counts as empty.
        const bool carriageReturn = line.length > 0 && line.lastByte == '\r';
        if (line.collecting && carriageReturn)
            line.text.pop_back();
        if (line.isHeader)
            outcome.header = std::move(line.text);
        else if (m_skipEmpty && line.length - (carriageReturn ? 1 : 0) == 0)
            ; // takes no part
        else if (line.collecting)
            sampler.take(std::move(line.text), line.place);
        else
            sampler.pass(1);
        inLine = false;
    };
    const auto beginLine = [&] {
        line = OpenLine();
        // outcome.lines counts every line, passed ones included.
        line.place = outcome.lines++;
        // Only the first line of the window starting at offset 0 can be the header.
        line.isHeader = m_header && line.place == 0 && window.from == 0;
        // Text is gathered only for the header or for a line the sampler wants now.
        line.collecting = line.isHeader || sampler.linesToPass() == 0;
        inLine = true;
    };

    for (;;) {
        if (atEnd()) {
            fetch(file);
            if (m_got == 0)
                break;
        }
        char *buffer = m_buffer.get();
        if (!inLine) {
            // A line starting at or past to belongs to the next window; one that started before it
            // is read to its end.
            if (m_bufferStart + m_at >= to)
                return outcome; // the lines from here on are the next range's
            const std::uint64_t toPass = sampler.linesToPass();
            const bool headerDue = m_header && window.from == 0 && outcome.lines == 0;
            // No skipping with skipEmpty, since counting line feeds would count empty lines that
            // take no part, nor while the header is still due.
            if (toPass > 0 && !m_skipEmpty && !headerDue) {
                // Far from the next wanted line: jump there by counting line feeds, within the window.
                const std::size_t end = std::size_t(std::min<std::uint64_t>(m_got, to - m_bufferStart));
                // With toPass 3 this finds the third line feed: three lines are passed and m_at
                // lands on the start of the wanted line.
                const std::size_t found = ByteScanner::findNthLineFeed(buffer + m_at, end - m_at, toPass);
                if (found < end - m_at) {
                    sampler.pass(toPass);
                    outcome.lines += toPass;
                    m_at += found + 1;
                    continue;
                }
                // Fewer than toPass line feeds here: the complete lines are passed and reading
                // resumes after the last one. The rest, with no line feed, is then read as an
                // ordinary line and passed at its end.
                const std::uint64_t passed = ByteScanner::countLineFeeds(buffer + m_at, end - m_at);
                if (passed > 0) {
                    sampler.pass(passed);
                    outcome.lines += passed;
                    const char *last = static_cast<const char *>(::memrchr(buffer + m_at, '\n', end - m_at));
                    m_at = std::size_t(last - buffer) + 1;
                    continue;
                }
            }
            beginLine();
        }
        // A line without a line feed in this buffer keeps growing over the next fetches.
        const char *feed = static_cast<const char *>(std::memchr(buffer + m_at, '\n', m_got - m_at));
        const std::size_t end = feed ? std::size_t(feed - buffer) : m_got;
        if (end > m_at) {
            if (line.collecting)
                line.text.append(buffer + m_at, end - m_at);
            line.length += end - m_at;
            line.lastByte = buffer[end - 1];
        }
        m_at = end;
        if (feed) {
            endLine();
            ++m_at;
        }
    }
    // The last line without a line break, or the one empty line of an empty file.
    if (inLine) {
        endLine();
    } else if (!anyByte) {
        beginLine();
        endLine();
    }
    return outcome;
}
