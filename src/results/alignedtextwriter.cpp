#include "results/alignedtextwriter.h"

#include "results/listviewtable.h"

std::string AlignedTextWriter::render(const ListviewTable &)
{
    return {};
}
