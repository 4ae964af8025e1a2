/*
 * Copies a text list's rows into a one-column table and answers cells by 1-based row and column.
 */
#include "results/listviewtable.h"

#include "core/textlist.h"

ListviewTable::ListviewTable(std::vector<std::string> headers, std::vector<std::vector<std::string>> rows)
    : m_headers(std::move(headers)), m_rows(std::move(rows))
{
}

ListviewTable ListviewTable::fromList(const TextList &list)
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(size_t(list.count()));
    for (int row = 1; row <= list.count(); ++row)
        rows.push_back({std::string(list.textAt(row))});
    return ListviewTable({list.columnCaption()}, std::move(rows));
}

const std::string &ListviewTable::cell(int row, int column) const
{
    static const std::string empty;
    const auto &cells = m_rows[size_t(row - 1)];
    // A column of 0 or less wraps to a huge size_t, so it also gets the shared empty string.
    return size_t(column - 1) < cells.size() ? cells[size_t(column - 1)] : empty;
}
