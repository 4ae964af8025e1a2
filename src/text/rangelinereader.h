#pragma once

#include "input/readprogress.h"
#include "text/byterange.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class InputFile;
class LineTaker;

// Reads the lines that start in a byte range of a file and hands those taking part to a sampler, by the line rule
// of the line modes (a line ends at LF; a CR right before it or at the file's very end is dropped; a final line
// break adds no line; an empty file is one empty line). A range that starts inside a line leaves that line to the
// range before; the last line is read past the range's end to its line break.
class RangeLineReader
{
public:
    struct Outcome
    {
        std::uint64_t lines = 0; // every line that starts in the range, empty ones and the header too
        std::optional<std::string> header;
        bool stopped = false; // progress asked to stop: the lines so far were handed over, the rest were not
    };

    // skipEmpty: empty lines take no part. header: the file's first line takes no part and is handed back.
    RangeLineReader(bool skipEmpty, bool header);
    ~RangeLineReader();

    // A sequential file (a stream, compressed text) can only be read whole: its range must start at 0 and is
    // read to the end. progress is told the bytes of each read.
    Outcome read(InputFile &file, ByteRange range, LineTaker &sampler, const ReadProgress &progress = {});
    // While a line is handed over: the offset of its first byte in the file (in the text of compressed input).
    std::uint64_t lineStart() const { return m_line.start; }

private:
    // The line being read: its bytes so far, and its text when the sampler or the header wants it.
    struct OpenLine
    {
        std::uint64_t place = 0;
        std::uint64_t start = 0;
        std::uint64_t length = 0;
        char lastByte = 0;
        bool collecting = false;
        bool isHeader = false;
        std::string text;
    };

    // Far from the next wanted line: jumps over whole lines by counting line feeds, within the range, and says
    // whether it moved.
    bool jumpOverPassedLines(LineTaker &sampler);
    void beginLine(LineTaker &sampler);
    // Reads on in the line under way up to its line feed or the buffer's end.
    void readLinePart(LineTaker &sampler);
    void endLine(LineTaker &sampler);
    // Moves at to the first line that starts at or after from; false when none does.
    bool findFirstLine(InputFile &file, std::uint64_t from);
    // Reads the next buffer; nothing (and the outcome stopped) when progress asks to stop.
    void fetch(InputFile &file);
    bool atEnd() const { return m_at == m_got; }

    ReadProgress m_progress;
    bool m_skipEmpty;
    bool m_header;
    std::unique_ptr<char[]> m_buffer;
    std::uint64_t m_position = 0; // the file offset of the next fetch
    std::uint64_t m_bufferStart = 0;
    std::size_t m_got = 0;
    std::size_t m_at = 0;
    std::uint64_t m_end = 0; // where a regular file's reading stops: its size when opened
    // The read under way.
    ByteRange m_range;
    std::uint64_t m_to = 0; // where lines stop starting: the range's end, or never for a sequential file
    Outcome m_outcome;
    OpenLine m_line;
    bool m_inLine = false;
};
