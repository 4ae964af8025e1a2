/*
 * Keeps a vector of sources beside the list's row texts once any row arrives with a source. The
 * list's own insert, remove and reset notifications keep that vector aligned with the rows, one
 * entry per row.
 */
#include "results/resultlist.h"

#include "results/plainlayout.h"

ResultList::ResultList()
{
    addObserver(this);
}

ResultList::~ResultList()
{
    removeObserver(this);
}

void ResultList::appendWithSource(std::string_view text, const std::string &path, std::uint64_t line)
{
    const std::string prefix = PlainLayout::sourcePrefix(path, line);
    if (!m_hasSources) {
        // The rows so far have none; from now on every row has its entry.
        m_sources.assign(std::size_t(count()), Source{});
        m_hasSources = true;
    }
    std::string row;
    row.reserve(prefix.size() + text.size());
    row.append(prefix).append(text);
    append(row);
    // Because m_hasSources is set before append, the insertion notification has already added a
    // default entry for this row; this overwrites it with the real source.
    m_sources.back() = Source{path, line, prefix.size()};
}

const ResultList::Source *ResultList::sourceAt(int index) const
{
    if (!m_hasSources || index < 1 || index > int(m_sources.size()))
        return nullptr;
    const Source &source = m_sources[std::size_t(index - 1)];
    // A zero prefix length marks a row that came without a source.
    return source.prefixLength == 0 ? nullptr : &source;
}

std::string_view ResultList::bareTextAt(int index) const
{
    const std::string_view text = textAt(index);
    const Source *source = sourceAt(index);
    return source ? text.substr(source->prefixLength) : text;
}

void ResultList::beginInsertRows(int first, int last)
{
    if (m_hasSources)
        m_sources.insert(m_sources.begin() + first, std::size_t(last - first + 1), Source{});
}

void ResultList::beginRemoveRows(int first, int last)
{
    if (m_hasSources)
        m_sources.erase(m_sources.begin() + first, m_sources.begin() + last + 1);
}

void ResultList::beginReset()
{
    // A reset drops the sources too, so later rows carry none until a sourced row comes again.
    m_sources.clear();
    m_hasSources = false;
}
