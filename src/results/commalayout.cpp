/*
 * Builds the lines of CommaLayout: a header with a comma after every header, and row cells joined
 * by commas.
 */
#include "results/commalayout.h"

#include "results/listviewtable.h"

void CommaLayout::appendHeaderLine(std::string &line, const ListviewTable &table)
{
    for (int column = 1; column <= table.columnCount(); ++column) {
        line += table.header(column);
        line += ',';
    }
}

void CommaLayout::appendRowLine(std::string &line, const ListviewTable &table, int row)
{
    const int columns = table.columnCount();
    for (int column = 1; column <= columns; ++column) {
        line += table.cell(row, column);
        if (column != columns)
            line += ',';
    }
    // A single column's rows each get a comma except the last: three rows give "a," "b," "c".
    if (!hasHeaderLine(columns) && row != table.rowCount())
        line += ',';
}
