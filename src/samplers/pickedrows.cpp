/*
 * Passes every picked row to the sink, setting its source first when sources are shown, and counts
 * each row in the run's outcome, along with failed files. The first header is written once and
 * remembered with its path; later headers are only compared against it.
 */
#include "samplers/pickedrows.h"

#include "samplers/rowsink.h"
#include "samplers/runoutcome.h"
#include "text/linecounter.h"

PickedRows::PickedRows(RowSink &sink, bool withSource, RunOutcome &outcome)
    : m_sink(sink), m_withSource(withSource), m_outcome(outcome)
{
}

void PickedRows::clear()
{
    m_sink.clear();
}

void PickedRows::addSampledLine(LineReservoir::Line &line)
{
    if (m_withSource)
        m_sink.setSource(line.path, line.number);
    // A spilled line is copied from its temporary file, like a line of a listed file, never held whole.
    if (line.text.spilled())
        m_sink.appendLine(line.text.openForReading(), 0, line.text.size());
    else
        m_sink.appendRow(line.text.takeText());
    ++m_outcome.rows;
}

void PickedRows::addCountedLine(LineCounter &counter, const std::shared_ptr<InputFile> &file, const LineIndex &index,
                                std::uint64_t line)
{
    if (m_withSource)
        m_sink.setSource(index.path, line + 1);
    // A line the counter still holds is written from memory; otherwise its offset and length are
    // located in the file and the sink reads from there.
    if (std::optional<std::string> text = counter.heldLine(index, line)) {
        m_sink.appendRow(std::move(*text));
    } else {
        const LineCounter::Span span = counter.locateLine(*file, index, line);
        m_sink.appendLine(file, span.offset, span.length);
    }
    ++m_outcome.rows;
}

void PickedRows::addWords(std::span<const PendingRows::View> words)
{
    // Without sources the texts are gathered into a reused vector and handed on in one call.
    if (!m_withSource) {
        m_texts.clear();
        for (const PendingRows::View &word : words)
            m_texts.push_back(word.text);
        m_sink.appendTexts(m_texts);
        m_outcome.rows += words.size();
        return;
    }
    for (const PendingRows::View &word : words) {
        // assign reuses the string's storage, so the path is copied only when it changes from one
        // word to the next.
        if (word.path != m_wordPath)
            m_wordPath.assign(word.path);
        m_sink.setSource(m_wordPath, word.line);
        m_sink.appendText(word.text);
        ++m_outcome.rows;
    }
}

void PickedRows::addLocatedLine(const std::shared_ptr<InputFile> &file, const LineIndex &index, std::uint64_t number,
                                std::uint64_t offset, std::uint64_t length)
{
    if (m_withSource)
        m_sink.setSource(index.path, number);
    m_sink.appendLine(file, offset, length);
    ++m_outcome.rows;
}

void PickedRows::addLine(std::string text, const std::string &path, std::uint64_t number)
{
    if (m_withSource)
        m_sink.setSource(path, number);
    m_sink.appendRow(std::move(text));
    ++m_outcome.rows;
}

void PickedRows::addLine(std::string_view text, const std::string &path, std::uint64_t number)
{
    if (m_withSource)
        m_sink.setSource(path, number);
    m_sink.appendText(text);
    ++m_outcome.rows;
}

std::optional<std::string> PickedRows::addHeader(const std::string &path, std::string text)
{
    if (!m_header) {
        // Written before any setSource call, so the header has no source.
        m_sink.appendRow(text);
        m_header = std::move(text);
        m_headerPath = path;
        return std::nullopt;
    }
    if (text == *m_header)
        return std::nullopt;
    // Headers are compared by exact text; a differing one is not written, and the message names
    // both paths.
    return path + ": header differs from " + m_headerPath + "'s";
}

void PickedRows::countFailedFile()
{
    ++m_outcome.filesFailed;
}
