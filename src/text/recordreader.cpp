/*
 * Reads a file's buffers and cuts them at each LF. endLine decides whether the line break ends the
 * record or, inside a quoted field, belongs to it. deliver drops a final CR and hands the record
 * on as header or record. m_carried, the scanner and the line numbers carry a record across
 * buffers and lines, and read resets them, so one reader serves several reads.
 */
#include "text/recordreader.h"

#include "input/inputfile.h"
#include "text/linerule.h"
#include "text/recordtaker.h"

#include <cstring>

namespace {
constexpr std::size_t BufferSize = 256 * 1024;
} // namespace

RecordReader::RecordReader(bool quoted, bool skipEmpty, bool header)
    : m_quoted(quoted), m_skipEmpty(skipEmpty), m_header(header), m_buffer(new char[BufferSize])
{
}

RecordReader::~RecordReader() = default;

void RecordReader::deliver(std::string_view record, RecordTaker &taker)
{
    record = LineRule::text(record);
    // The first record is the header even when empty; without a header an empty first record is
    // skipped like any other.
    if (m_first && m_header)
        taker.takeHeader(record);
    else if (!(m_skipEmpty && record.empty()))
        taker.take(record, m_recordLine);
    m_first = false;
}

void RecordReader::endLine(std::string_view piece, RecordTaker &taker)
{
    if (m_quoted) {
        m_scanner.scan(piece);
        if (m_scanner.insideQuotes()) {
            // The line break is the quoted field's: the record goes on.
            m_carried.append(piece);
            // The LF stays in the record's text, and m_recordLine stays on the line where the
            // record began.
            m_carried.push_back('\n');
            ++m_line;
            return;
        }
    }
    if (m_carried.empty()) {
        deliver(piece, taker);
    } else {
        m_carried.append(piece);
        deliver(m_carried, taker);
        m_carried.clear();
    }
    m_recordLine = ++m_line;
}

bool RecordReader::read(InputFile &file, RecordTaker &taker, const ReadProgress &progress, bool fromStart)
{
    std::uint64_t offset = 0;
    m_carried.clear();
    m_scanner.reset();
    m_line = m_recordLine = 1;
    m_first = true;
    bool anyByte = false;
    char *buffer = m_buffer.get();
    for (;;) {
        const std::size_t got = fromStart ? file.readAt(buffer, BufferSize, offset) : file.read(buffer, BufferSize);
        offset += got;
        if (got == 0)
            break;
        anyByte = true;
        // Progress is asked before this buffer's records go out, so a stop hands over none of
        // them.
        if (progress && !progress(got))
            return false;
        const char *at = buffer;
        const char *end = buffer + got;
        while (at < end) {
            const void *feed = std::memchr(at, '\n', std::size_t(end - at));
            if (!feed) {
                const std::string_view tail(at, std::size_t(end - at));
                // The tail is scanned now, and endLine later scans only the bytes after it, so the
                // scanner sees each byte once.
                if (m_quoted)
                    m_scanner.scan(tail);
                m_carried.append(tail);
                break;
            }
            const char *stop = static_cast<const char *>(feed);
            endLine(std::string_view(at, std::size_t(stop - at)), taker);
            at = stop + 1;
        }
    }
    // The last line without a line break (or a quoted field left open), or the one empty line of an empty file.
    if (!m_carried.empty()) {
        deliver(m_carried, taker);
        m_carried.clear();
    } else if (!anyByte) {
        deliver({}, taker);
    }
    return true;
}
