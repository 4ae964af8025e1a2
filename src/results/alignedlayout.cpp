/*
 * Appends an entry, the spaces that fill it to width, and a TAB.
 */
#include "results/alignedlayout.h"

void AlignedLayout::appendEntry(std::string &line, std::string_view entry, std::uint64_t width)
{
    line += entry;
    if (entry.size() < width)
        line.append(std::size_t(width - entry.size()), ' ');
    line += '\t';
}
