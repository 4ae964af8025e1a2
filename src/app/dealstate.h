#pragma once

#include "samplers/dealdecks.h"

#include "samplers/extractmode.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FileList;

// The remembered deal of the listed files as the window shows it beside the deal's box ("round 3, 12 of 40 left")
// and starts it over, deck by deck as kestrand-pick's deal status and reset take them: one deck per file in the
// line-each mode, one of all files in line-all.
class DealState
{
public:
    struct Figure
    {
        std::uint64_t left = 0;
        std::uint64_t total = 0;
        // The round when every deck is in the same one; 0 when they differ or it is not known.
        std::uint64_t round = 0;
    };

    // Finding what is left reads every line of the listed files: lists of more bytes than this are told after a
    // run only, from what the run dealt.
    static constexpr std::uint64_t MostBytesToRead = 32u << 20;

    // The deal of the listed files in a line mode, read from the state folder; none when the files are too large
    // to read for it, or cannot be read.
    static std::optional<Figure> read(FileList &files, ExtractMode mode, bool skipEmpty);
    // Starts the decks of the listed files over; report hears what could not be done.
    static void reset(FileList &files, ExtractMode mode, const std::function<void(const std::string &)> &report);
    // The second line of the deal's box.
    static QString describe(const Figure &figure);

private:
    static std::vector<DealDecks::Deck> decks(FileList &files, ExtractMode mode);
};
