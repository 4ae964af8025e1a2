#pragma once

#include "partial/partialsample.h"

#include <string>
#include <string_view>
#include <vector>

// The stored form of a partial: text lines, the first naming the format and its version and the options that must
// agree, the last counting the lines before it and holding their checksum, so that partials can be concatenated,
// stored anywhere and any damage is seen. Every field is escaped so that lines of any bytes (CR, LF, NUL, bytes
// that are not UTF-8) come back as they were:
//   kestrand-partial 1 line-all count=K prob=- skip-empty=0 with-source=1 header=0 split=N:BYTES:FILES
//   cover split 3                              one per partition this partial holds
//   seen LINES                                 lines that took part
//   header =PATH =TEXT                         with --header
//   window FILE =PATH FROM TO LINES            a range read that is not a whole file (the record keeps its name:
//                                              version 1's partials are stored already)
//   line KEY =TEXT                             or: line KEY =PATH NUMBER =TEXT, or line KEY =PATH @FILE:FROM:PLACE
//   =TEXT end RECORDS CHECKSUM
// A partial by a field adds to the first line, after the options every partial has (so that the partials written
// before stay as they are): by=group|weight|key field=NUMBER|=NAME delimiter=HEX csv=0|1 hash-seed=SEED; its
// line records of groups and keys hold the value after the key: line KEY =VALUE ... =TEXT.
// A field =... is the bytes after '=', with \\ for a backslash and \xhh for a space, a control byte, DEL or a byte
// outside valid UTF-8.
class PartialText
{
public:
    static constexpr int Version = 1;

    static std::string write(const PartialSample &sample);
    // Every partial in text, in order. Throws std::runtime_error saying what is wrong (without a file name).
    static std::vector<PartialSample> read(std::string_view text);

    static std::string escape(std::string_view bytes);
};
