#pragma once

#include "input/readprogress.h"
#include "saved/dealstatefile.h"
#include "text/lineindex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class InputFile;
class LineIndexCache;
class PickedRows;

// One file of a deck as this run finds it: what its state records of it, and where its lines are. A plain file is
// counted through the saved line index (a repeat deal from an unchanged file reads no more than a repeat pick), and
// its dealt lines are located through that index; a compressed file is read through once the deck's state is
// known (not at all when unchanged: the state holds its count), and read again for its dealt lines. With empty lines skipped the file is read once more, to know which lines are empty.
class DealSource
{
public:
    // Reads file (listed as path); nothing when progress asked to stop. Fails for streams: they cannot be read again.
    static std::optional<DealSource> read(InputFile &file, const std::string &path, LineIndexCache *cache,
                                          bool skipEmpty, bool header, const ReadProgress &progress = {});

    // A compressed file read without empty lines skipped and without a header is counted by this, once the deck's
    // state is known: an unchanged file (the same identity) by the count the state holds, else read through again.
    // Nothing to do for the others. Fails when the file changed since it was read.
    void completeCount(const std::optional<DealStateFile::State> &old);

    const std::string &path() const { return m_path; }
    const DealStateFile::File &record() const { return m_record; }
    // Whether line (0-based) is empty; false when empty lines are not skipped.
    bool emptyLine(std::uint64_t line) const;
    // The header's text, when the file has one.
    const std::optional<std::string> &header() const { return m_header; }
    // How many of the first lines of the file old described are still those lines: all of them when the file is
    // the same, those before its last one when it only grew (its last line may have grown too), else none.
    std::uint64_t linesKeptFrom(const DealStateFile::File &old) const;
    // Adds the dealt lines (0-based, in dealt order) as rows. Fails when the file changed since it was read.
    void addLines(PickedRows &rows, const std::vector<std::uint64_t> &lines) const;

private:
    // A hash of the first and last 64 KiB of the file's first size bytes; nothing when they are not all there.
    static std::optional<std::uint64_t> printOf(InputFile &file, std::uint64_t size);

    std::string m_path;
    DealStateFile::File m_record;
    bool m_sequential = false;
    bool m_counted = true;
    std::optional<LineIndex> m_index;
    std::vector<std::uint64_t> m_empty; // a bit per line, when empty lines are skipped
    std::optional<std::string> m_header;
};
