#include "results/resultlistrowsink.h"

#include "text/linecounter.h"
#include "results/resultlist.h"

void ResultListRowSink::clear()
{
    m_results.clear();
}

void ResultListRowSink::appendRow(std::string text)
{
    m_results.append(std::move(text));
}

void ResultListRowSink::appendRows(std::vector<std::string> texts)
{
    m_results.appendMany(std::move(texts));
}

void ResultListRowSink::appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length)
{
    m_results.append(LineCounter::readSpan(*file, {offset, length}));
}
