#pragma once

#include <string>

class ListviewTable;

// Writes a table as a column-aligned text file (header line, padded cells, TAB after each cell, CR LF).
class AlignedTextWriter
{
public:
    // The exact bytes of the file for this table.
    static std::string render(const ListviewTable &table);
};
