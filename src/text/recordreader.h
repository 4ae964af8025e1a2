#pragma once

#include "input/readprogress.h"
#include "text/csvrecordscanner.h"

#include <cstdint>
#include <memory>
#include <string>

class InputFile;
class RecordTaker;

// Reads a file's records from start to end, by the line rule of the line modes (a line ends at LF, a CR before it
// or at the file's very end is dropped, a final line break adds no line, an empty file is one empty line). As
// RFC 4180 reads, a line break inside a quoted field belongs to the record. A record is handed over as a view of
// the read buffer; only one that straddles two buffers is put together in a buffer of the reader's own.
class RecordReader
{
public:
    // quoted: records as RFC 4180 reads them. skipEmpty: empty records take no part. header: the first record is
    // handed over as the header.
    RecordReader(bool quoted, bool skipEmpty, bool header);
    ~RecordReader();

    // False when progress asked to stop: the records so far were handed over, the rest were not. fromStart: the
    // file is read from its first byte whatever was read of it before (a regular file read again).
    bool read(InputFile &file, RecordTaker &taker, const ReadProgress &progress = {}, bool fromStart = false);

private:
    // The bytes of a line up to its LF, in the buffer.
    void endLine(std::string_view piece, RecordTaker &taker);
    void deliver(std::string_view record, RecordTaker &taker);

    bool m_quoted;
    bool m_skipEmpty;
    bool m_header;
    std::unique_ptr<char[]> m_buffer;
    std::string m_carried; // the record under way, when it began in an earlier buffer or spans lines
    CsvRecordScanner m_scanner;
    std::uint64_t m_line = 1;       // the line the next piece belongs to
    std::uint64_t m_recordLine = 1; // the line the record under way started on
    bool m_first = true;
};
