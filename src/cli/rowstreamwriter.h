#pragma once

#include "cli/outputformat.h"
#include "results/plainlayout.h"
#include "samplers/rowsink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ErrorReport;
class OutputSink;

// The rows of kestrand-pick's run, written to the output as they come instead of being gathered first, in the
// layouts of src/results (each format's bytes have their one home there). The output is opened before the first row
// and finished or abandoned after the last by its owner; this writer only puts rows into it. A line
// handed over from its file is copied from there in blocks, so no row is ever held whole: the plain and comma
// layouts write each row at once; the aligned layout needs its widest row before the first line, so it keeps
// small rows as bytes and large ones as spans of their still-open files, and writes them all at the end.
class RowStreamWriter : public RowSink
{
public:
    // Rows longer than this wait for the aligned layout as a span of their file, not as bytes.
    static constexpr std::uint64_t HeldRowLimit = 64 * 1024;
    // Files kept open for waiting rows at most; rows beyond are held as bytes instead.
    static constexpr std::size_t KeptFilesLimit = 256;

    // A waiting row whose file no longer holds it at the end is reported to report; the others are still written.
    RowStreamWriter(OutputSink &output, OutputFormat format, std::string caption, ErrorReport &report);
    ~RowStreamWriter() override;

    void clear() override;
    void appendRow(std::string text) override;
    void appendRows(std::vector<std::string> texts) override;
    void appendText(std::string_view text) override;
    void appendTexts(std::span<const std::string_view> texts) override;
    void appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length) override;
    // With sources, plain rows start with FILE:LINE: as grep writes them, CSV records get the file and the line
    // as columns of their own, and the other layouts take FILE:LINE: as part of the row's text.
    void setSource(const std::string &path, std::uint64_t line) override;
    // What ends a plain row: PlainLayout's line feed, or its NUL for -z.
    void setRowTerminator(std::string_view terminator) { m_terminator = terminator; }

    // Writes what the layout still owes after the last row: the aligned rows, the comma layout's line end.
    void endRows();

private:
    // A row the aligned layout keeps until the end: its bytes, or where they lie.
    struct WaitingRow
    {
        std::string text;
        std::shared_ptr<InputFile> file;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    // A row the aligned layout keeps until the end.
    void holdRow(std::string text);
    // A row of the other layouts, written at once.
    void writeRow(std::string_view text);
    // What goes before a row in the plain and comma layouts.
    void beginRow();
    // The source of the row being written, as the layout shows it before the text (empty without one), in a
    // buffer kept for every row.
    std::string_view takeSourcePrefix();
    // Writes length bytes of file from offset as one CSV field, quoted where needed.
    void copyCsvField(InputFile &file, std::uint64_t offset, std::uint64_t length);
    void endRow();
    // The located line to the output; returns the bytes that went out.
    std::uint64_t copyFrom(InputFile &file, std::uint64_t offset, std::uint64_t length);

    OutputSink &m_output;
    OutputFormat m_format;
    std::string m_caption;
    ErrorReport &m_report;
    std::uint64_t m_rows = 0;
    std::vector<WaitingRow> m_waiting;
    std::size_t m_keptFiles = 0;
    std::uint64_t m_widest = 0;
    std::string_view m_terminator = PlainLayout::LineFeed;
    bool m_hasSource = false;
    std::string m_sourcePath;
    std::uint64_t m_sourceLine = 0;
    std::string m_batch; // plain rows gathered into one write
    std::string m_prefix;
    std::string m_field; // a quoted field as written
};
