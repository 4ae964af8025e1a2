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

    // The whole partial at once, for a sample held whole (a merge's); PartialTextWriter writes one as it is taken.
    static std::string write(const PartialSample &sample);
    // Every partial in text, in order. Throws std::runtime_error saying what is wrong (without a file name).
    static std::vector<PartialSample> read(std::string_view text);

    static std::string escape(std::string_view bytes);
    // The checksum the end holds: of the bytes from the first line up to the end, given in parts, each part's
    // hash the next one's start.
    static constexpr std::uint64_t ChecksumStart = 0xcbf29ce484222325ULL;
    static std::uint64_t checksum(std::string_view bytes, std::uint64_t hash = ChecksumStart);
    // Whether the line records hold a key (else "-"), and the group's or key's value.
    static bool keyed(const PartialSample &sample);
    static bool valued(const PartialSample &sample);
};
