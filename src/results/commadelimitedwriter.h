#pragma once

#include <string>

class ListviewTable;

// Writes a table as a comma-delimited text file.
class CommaDelimitedWriter
{
public:
    // The exact bytes of the file for this table.
    static std::string render(const ListviewTable &table);
};
