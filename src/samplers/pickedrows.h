#pragma once

#include "draw/linereservoir.h"
#include "draw/pendingrows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class InputFile;
class LineCounter;
class RowSink;
struct LineIndex;
struct RunOutcome;

// The run's side of its row sink: every picked row goes through here, with its source when the run shows
// sources, and is counted in the run's outcome.
class PickedRows
{
public:
    PickedRows(RowSink &sink, bool withSource, RunOutcome &outcome);

    void clear();
    // A line a reservoir picked; its text is moved out.
    void addSampledLine(LineReservoir::Line &line);
    // Line (0-based) of the counted file: its text when the counter still holds it, else where it lies.
    void addCountedLine(LineCounter &counter, const std::shared_ptr<InputFile> &file, const LineIndex &index,
                        std::uint64_t line);
    // Picked words, written from where they are; with sources, each says where it stands.
    void addWords(std::span<const PendingRows::View> words);
    // A line located in its counted file: number (1-based) of index's file, length bytes from offset.
    void addLocatedLine(const std::shared_ptr<InputFile> &file, const LineIndex &index, std::uint64_t number,
                        std::uint64_t offset, std::uint64_t length);
    // A line held whole, from line number (1-based) of path.
    void addLine(std::string text, const std::string &path, std::uint64_t number);
    // The same, for a text the receiver copies only if it keeps it.
    void addLine(std::string_view text, const std::string &path, std::uint64_t number);
    // The header line of path: the first one is written at once, without a source. Returns the failure to report
    // when it differs from the first one, else nothing.
    std::optional<std::string> addHeader(const std::string &path, std::string text);
    // The failure of a file that was read but could not give its pick.
    void countFailedFile();

private:
    RowSink &m_sink;
    bool m_withSource;
    RunOutcome &m_outcome;
    std::optional<std::string> m_header;
    std::string m_headerPath;
    std::vector<std::string_view> m_texts; // the words' texts handed on together
    std::string m_wordPath;                // the path of the words' sources, copied only when it changes
};
