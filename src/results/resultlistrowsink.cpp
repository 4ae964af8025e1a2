/*
 * Feeds a run's rows into the results list. A source set by setSource applies only to the next row
 * added, and is cleared after that one use.
 */
#include "results/resultlistrowsink.h"

#include "text/linecounter.h"
#include "results/resultlist.h"

void ResultListRowSink::clear()
{
    // A pending source is dropped with the rows, so it cannot attach to the next run's first row.
    m_source.reset();
    m_results.clear();
}

void ResultListRowSink::add(std::string_view text)
{
    if (!m_source) {
        m_results.append(text);
        return;
    }
    m_results.appendWithSource(text, m_source->path, m_source->line);
    m_source.reset();
}

void ResultListRowSink::appendRow(std::string text)
{
    add(text);
}

void ResultListRowSink::appendText(std::string_view text)
{
    add(text);
}

void ResultListRowSink::appendRows(std::vector<std::string> texts)
{
    // Rows with sources are handed over one by one, each after its source.
    if (!m_source) {
        m_results.appendMany(std::move(texts));
        return;
    }
    // Only the first row of the batch takes the pending source, since add clears it after one use.
    for (const std::string &text : texts)
        add(text);
}

void ResultListRowSink::appendTexts(std::span<const std::string_view> texts)
{
    // The list hears of a batch as one insertion.
    if (!m_source) {
        m_results.appendMany(std::vector<std::string>(texts.begin(), texts.end()));
        return;
    }
    for (const std::string_view text : texts)
        add(text);
}

void ResultListRowSink::appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length)
{
    // The line's bytes are read back from the file by offset and length before they become a row.
    add(LineCounter::readSpan(*file, {offset, length}));
}

void ResultListRowSink::setSource(const std::string &path, std::uint64_t line)
{
    m_source = Source{path, line};
}
