#pragma once

#include "input/readprogress.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The cards of a deck, in the order of its lines: a line is known by its text and by how many equal lines came
// before it, never by its place. A line added anywhere is then a card the deal has not seen, a deleted line's card
// is gone, an edited line is a new card, and nothing else moves.
class InputFile;

class DealCards
{
public:
    void add(std::string_view line);
    // Adds the lines of file as the line modes read them (a CR before LF or at the very end dropped, no empty
    // entry after a final line feed, one empty entry for an empty file), read through once, compressed or not.
    // false when progress asked to stop; the reader's failures pass through.
    bool addFile(InputFile &file, const ReadProgress &progress = {});
    // The cards of the lines added so far, in their order; the object is empty afterwards.
    std::vector<std::uint64_t> take();

private:
    // The hash of each line's text; the occurrence numbers are given at the end.
    std::vector<std::uint64_t> m_texts;
};
