/*
 * Writes a run's rows into an OutputSink as RowSink calls deliver them. The plain, comma and CSV
 * layouts write each row at once, and m_rows counts rows for the comma separators. The aligned
 * layout instead collects rows in m_waiting and tracks the widest, then writes the caption and
 * every row padded to that width in endRows(). setSource() arms a prefix for the next row only. A
 * caller sets the terminator and the sources before the rows they concern and calls endRows()
 * after the last one.
 */
#include "cli/rowstreamwriter.h"

#include "cli/outputsink.h"
#include "core/errorreport.h"
#include "core/failure.h"
#include "input/filespan.h"
#include "results/alignedlayout.h"
#include "results/commalayout.h"
#include "results/csvlayout.h"
#include "results/plainlayout.h"
#include "text/linecounter.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

namespace {
} // namespace

RowStreamWriter::RowStreamWriter(OutputSink &output, OutputFormat format, std::string caption, ErrorReport &report)
    : m_output(output), m_format(format), m_caption(std::move(caption)), m_report(report)
{
}

RowStreamWriter::~RowStreamWriter() = default;

// m_rows and the terminator are kept, so a clear does not restart the comma separators.
void RowStreamWriter::clear()
{
    // Rows already written cannot be taken back; a run clears before its first row, when there are none.
    m_waiting.clear();
    m_keptFiles = 0;
    m_widest = 0;
}

void RowStreamWriter::setSource(const std::string &path, std::uint64_t line)
{
    m_hasSource = true;
    m_sourcePath = path;
    m_sourceLine = line;
}

std::string_view RowStreamWriter::takeSourcePrefix()
{
    if (!m_hasSource)
        return {};
    // Clearing the flag makes a source apply to exactly one row. The returned view points into
    // m_prefix and stays valid only until the next call.
    m_hasSource = false;
    m_prefix.clear();
    if (m_format == OutputFormat::Csv)
        CsvLayout::appendSourceFields(m_prefix, m_sourcePath, m_sourceLine);
    else
        PlainLayout::appendSourcePrefix(m_prefix, m_sourcePath, m_sourceLine);
    return m_prefix;
}

void RowStreamWriter::beginRow()
{
    // The run's rows are one column.
    if (m_format == OutputFormat::Comma && m_rows > 0)
        m_output.write(CommaLayout::betweenRows(1));
    ++m_rows;
}

void RowStreamWriter::endRow()
{
    // Comma and aligned rows end nothing here; the comma layout's line end comes once, in
    // endRows().
    if (m_format == OutputFormat::Plain)
        m_output.write(m_terminator);
    else if (m_format == OutputFormat::Csv)
        m_output.write(CsvLayout::RecordEnd);
}

void RowStreamWriter::appendRow(std::string text)
{
    if (m_format == OutputFormat::Aligned)
        holdRow(std::move(text));
    else
        writeRow(text);
}

void RowStreamWriter::appendText(std::string_view text)
{
    if (m_format == OutputFormat::Aligned)
        holdRow(std::string(text));
    else
        writeRow(text);
}

void RowStreamWriter::appendTexts(std::span<const std::string_view> texts)
{
    // Plain rows without a source are their bytes and terminators: a batch of words goes out in one write.
    if (m_format != OutputFormat::Plain || m_hasSource) {
        for (const std::string_view text : texts)
            appendText(text);
        return;
    }
    m_batch.clear();
    for (const std::string_view text : texts) {
        m_batch.append(text);
        m_batch.append(m_terminator);
    }
    m_rows += texts.size();
    m_output.write(m_batch);
}

void RowStreamWriter::holdRow(std::string text)
{
    // The prefix is put into the text before measuring, so the column width counts it.
    text.insert(0, takeSourcePrefix());
    m_widest = std::max<std::uint64_t>(m_widest, text.size());
    // A null file marks a row whose bytes are held.
    m_waiting.push_back({std::move(text), nullptr, 0, 0});
}

void RowStreamWriter::writeRow(std::string_view text)
{
    const std::string_view prefix = takeSourcePrefix();
    beginRow();
    if (!prefix.empty())
        m_output.write(prefix);
    // Only text that needs quotes is copied into m_field; other text is written as it is.
    if (m_format == OutputFormat::Csv && CsvLayout::needsQuotes(text)) {
        m_field.clear();
        CsvLayout::appendField(m_field, text);
        m_output.write(m_field);
    } else {
        m_output.write(text);
    }
    endRow();
}

void RowStreamWriter::appendRows(std::vector<std::string> texts)
{
    for (std::string &text : texts)
        appendRow(std::move(text));
}

void RowStreamWriter::appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length)
{
    // The source is taken before the layout is chosen, so it is used up by this row in every
    // layout.
    const std::string_view prefix = takeSourcePrefix();
    if (m_format == OutputFormat::Aligned) {
        // The source goes with the row's text: such a row is short enough to hold.
        if (length <= HeldRowLimit || m_keptFiles >= KeptFilesLimit || !prefix.empty()) {
            std::string text = std::string(prefix) + LineCounter::readSpan(*file, {offset, length});
            m_widest = std::max<std::uint64_t>(m_widest, text.size());
            m_waiting.push_back({std::move(text), nullptr, 0, 0});
        } else {
            // A span row counts by its requested length; endRows() pads by the bytes actually
            // copied.
            m_widest = std::max(m_widest, length);
            m_waiting.push_back({{}, file, offset, length});
            ++m_keptFiles;
        }
        return;
    }
    beginRow();
    m_output.write(prefix);
    try {
        if (m_format == OutputFormat::Csv)
            copyCsvField(*file, offset, length);
        else
            copyFrom(*file, offset, length);
    } catch (...) {
        // What was written of it cannot be taken back; the row is at least ended.
        endRow();
        throw;
    }
    endRow();
}

std::uint64_t RowStreamWriter::copyFrom(InputFile &file, std::uint64_t offset, std::uint64_t length)
{
    // The span is given two ways out: the sink's copy from a file descriptor and a write of pieces
    // already read. The count it returns becomes the aligned padding's length.
    return FileSpan(file, offset, length)
        .copyTo([&](int descriptor, std::uint64_t from,
                    std::uint64_t count) { return m_output.copyDirectly(descriptor, from, count); },
                [&](std::string_view piece) { m_output.write(piece); });
}

void RowStreamWriter::copyCsvField(InputFile &file, std::uint64_t offset, std::uint64_t length)
{
    // A first look through the line decides the quotes; the second writes it, doubling its quotes.
    const FileSpan span(file, offset, length);
    bool quoted = false;
    // Returning false stops the scan at the first piece that needs quotes, so an unquoted line is
    // read whole once more by copyFrom().
    span.readPieces([&](std::string_view piece) {
        quoted = CsvLayout::needsQuotes(piece);
        return !quoted;
    });
    if (!quoted) {
        copyFrom(file, offset, length);
        return;
    }
    const auto write = [&](std::string_view bytes) { m_output.write(bytes); };
    m_output.write(CsvLayout::Quote);
    span.readPieces([&](std::string_view piece) {
        CsvLayout::writeQuotedBlock(write, piece);
        return true;
    });
    m_output.write(CsvLayout::Quote);
}

void RowStreamWriter::endRows()
{
    if (m_format == OutputFormat::Comma && m_rows > 0)
        m_output.write(CommaLayout::LineEnd);
    if (m_format != OutputFormat::Aligned)
        return;

    // The widest row is known now: the second pass writes them all.
    const std::uint64_t width = std::max<std::uint64_t>(m_widest, m_caption.size());
    const auto pad = [&](std::uint64_t length) {
        AlignedLayout::writePadding([&](std::string_view bytes) { m_output.write(bytes); }, length, width);
        m_output.write(AlignedLayout::LineEnd);
    };
    m_output.write(m_caption);
    pad(m_caption.size());
    for (WaitingRow &row : m_waiting) {
        // A failing span row is reported through m_report and still padded and ended in its place;
        // written stays 0 unless the copy returned.
        if (row.file) {
            std::uint64_t written = 0;
            try {
                written = copyFrom(*row.file, row.offset, row.length);
            } catch (const Failure &failure) {
                // The row stays in its place, padded, so that the others keep theirs.
                m_report.reportFailure({}, 0, failure);
            }
            pad(written);
            // Each row's file or bytes are released as soon as it is written, so memory falls
            // during the pass.
            row.file.reset();
        } else {
            m_output.write(row.text);
            pad(row.text.size());
            std::string().swap(row.text);
        }
    }
    m_waiting.clear();
}
