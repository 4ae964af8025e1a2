#pragma once

#include <string>
#include <vector>

class TextList;

// A read-only table as the outputs see a list: column headers and rows of cells, 1-based. It holds its
// own copy of the rows, so the list may change while an output works on it.
class ListviewTable
{
public:
    ListviewTable(std::vector<std::string> headers, std::vector<std::vector<std::string>> rows);
    // A one-column table of the list's rows as they are now, headed by the list's column caption.
    static ListviewTable fromList(const TextList &list);

    int columnCount() const { return int(m_headers.size()); }
    const std::string &header(int column) const { return m_headers[size_t(column - 1)]; }
    int rowCount() const { return int(m_rows.size()); }
    // Cells past a row's own end are empty, as a row without that sub-item.
    const std::string &cell(int row, int column) const;

private:
    std::vector<std::string> m_headers;
    std::vector<std::vector<std::string>> m_rows;
};
