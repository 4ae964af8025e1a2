#include "results/commadelimitedwriter.h"

#include "results/listviewtable.h"

std::string CommaDelimitedWriter::render(const ListviewTable &)
{
    return {};
}
