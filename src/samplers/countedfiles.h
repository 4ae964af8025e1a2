#pragma once

#include "input/readprogress.h"
#include "text/linecounter.h"
#include "text/lineindex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BucketSpill;
class InputFile;
class PickedRows;
class ShuffleOrder;

// Counted files taken together, their lines numbered one after another in the order added, and written to the
// rows by those numbers (places) without ever holding the files: a part of the places at a time is sorted,
// located through the files' indexes in the files' order (each block of a file read once however many of its
// lines are wanted), and written in the order asked for. Memory holds the places of a part and the short lines
// found for it, never more than about HeldBudget, however many lines are written. Every line at once, in a
// shuffled order, goes through buckets instead (writeEveryLine).
class CountedFiles
{
public:
    // Short lines found while locating a part are held up to this many bytes together.
    static constexpr std::size_t HeldBudget = 64 * 1024 * 1024;
    // A located line up to this long is held from locating it to writing it; a longer one is copied from its file.
    static constexpr std::size_t HeldLineLength = 4096;

    CountedFiles(PickedRows &rows, LineCounter &counter);

    // A stream cannot be read twice: it is copied whole to an unnamed temporary file, open at its start, to be
    // counted and read as a file is (its path is the stream's). Null when progress asked to stop.
    static std::shared_ptr<InputFile> copyStream(InputFile &file, const ReadProgress &progress);

    // Adds a counted file, open at file, or when file is null, opened again by its path for writing its lines
    // (it must then still be the same file, holding the bytes counted). Returns its number.
    std::size_t add(const LineIndex &index, std::shared_ptr<InputFile> file);
    std::size_t files() const { return m_files.size(); }
    // The lines of every file added.
    std::uint64_t lines() const { return m_lines; }
    // The place of line (0-based) of the file numbered source.
    std::uint64_t placeOf(std::size_t source, std::uint64_t line) const { return m_files[source].first + line; }
    // How many places a part holds, for lines of the files' average length.
    std::size_t partSize() const;

    // Locates the lines at places (any order, repeats allowed), then write(i) writes the one at places[i].
    // Throws Failure when a file no longer holds what was counted.
    void locate(const std::vector<std::uint64_t> &places);
    void write(std::size_t i);
    // Both: the lines at places, in that order.
    void writeAll(const std::vector<std::uint64_t> &places);
    // The lines at placeAt(0) to placeAt(count - 1), in that order, a part (partSize()) at a time: for places in
    // input order, where each part lies in a stretch of its own. False when keepGoing asked to stop between parts.
    bool writeInParts(std::uint64_t count, const std::function<std::uint64_t(std::uint64_t)> &placeAt,
                      const std::function<bool()> &keepGoing);

    // Every line once, in order's order. The files are read through once, each line's record (its place, and its
    // text, or where a long line lies) scattered into a bucket of the output (BucketSpill): by its position when
    // the order is held, else into a bucket the order draws; then the buckets are taken back one at a time, each
    // put in order and written. Memory holds the positions (when held), the buckets' buffers and one bucket of
    // about bucketBytes, however many lines are written. False when keepGoing asked to stop. Throws Failure when
    // a file no longer holds what was counted.
    static constexpr std::size_t BucketBytes = 8 * 1024 * 1024;
    bool writeEveryLine(ShuffleOrder &order, const std::function<bool()> &keepGoing,
                        std::size_t bucketBytes = BucketBytes);
    // The lines at places (any order, repeats allowed), in that order. Up to a part's worth they are located and
    // written at once (writeAll); more are sorted into buckets by place first (spilled as the output's buckets
    // are), so that the files are read through once in their order, each line asked for scattered into the
    // output's buckets by its position, and those written as writeEveryLine writes them. Memory then holds the
    // buckets' buffers and a bucket at a time, once places was taken apart. False when keepGoing asked to stop.
    bool writePlaces(std::vector<std::uint64_t> places, const std::function<bool()> &keepGoing,
                     std::size_t bucketBytes = BucketBytes);

private:
    struct File
    {
        LineIndex index;
        std::shared_ptr<InputFile> file;
        std::uint64_t first = 0; // the place of its first line
        bool kept = false;       // file is the one counted, kept open
    };
    // Where a located line lies, and its text in m_held when it is held there.
    struct Found
    {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        std::size_t heldAt = LineCounter::NotHeld;
        std::size_t file = 0;
        std::uint64_t line = 0;
    };
    struct Scatter;
    // Hands every line of the file numbered source to into, read through once.
    void scatter(std::size_t source, Scatter &into);
    // The same for every file in turn; false when keepGoing asked to stop.
    bool scatterAll(Scatter &scatter);
    // Writes the buckets of records in their order, count records in all: each bucket's records by their slots
    // (bucketLines a bucket), or in the order drawn shuffles them into when drawn is given.
    bool writeBuckets(BucketSpill &spill, std::uint64_t count, std::uint64_t bucketLines, ShuffleOrder *drawn,
                      const std::function<bool()> &keepGoing);
    // The file numbered source, open; opened again and checked when it was not kept.
    const std::shared_ptr<InputFile> &open(std::size_t source);

    PickedRows &m_rows;
    LineCounter &m_counter;
    std::vector<File> m_files;
    std::uint64_t m_lines = 0;
    std::uint64_t m_bytes = 0;
    // The last part located: its places once each, ascending, and for each place asked its one there.
    std::vector<Found> m_found;
    std::vector<std::uint32_t> m_slots;
    std::string m_held;
};
