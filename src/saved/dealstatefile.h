#pragma once

#include "draw/dealdeck.h"
#include "input/fileidentity.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The text of one deck's state file. Its size does not grow with the deal: a few lines per file and the round's
// seed and place; only a deck that changed in mid-round holds a bit per card (rest) until the round ends.
//     kestrand deal 2
//     file /real/path                 (one pair of lines per file, sorted by path; backslash and line feed escaped)
//     of IDENTITY lines 120 first 0 feed 1 print 0123456789abcdef
//     round 3
//     seed 00c0ffee00c0ffee
//     dealt 17                        (positions of the round's order passed)
//     rest -                          (or the rest bitmap: 16 hexadecimal digits a word of 64 cards)
//     tail 0                          (the cards waiting at the round's end: their count, then each one)
//     end 5a5a5a5a5a5a5a5a            (a checksum of all the above)
// A file's cards are its lines from first (1 after a header) up to lines; feed says whether it ended with a line
// feed, and print is a hash of its first and last 64 KiB: together they tell a file that only grew.
class DealStateFile
{
public:
    // Why a state file's text cannot be used; what() is the reason the user reads.
    class Unusable : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct File
    {
        std::string path; // real path
        FileIdentity identity;
        std::uint64_t lines = 0;
        std::uint64_t first = 0;
        bool endsWithLineFeed = false;
        std::uint64_t print = 0;

        std::uint64_t cards() const { return lines > first ? lines - first : 0; }
        bool operator==(const File &) const = default;
    };

    struct State
    {
        std::vector<File> files;
        DealDeck deck;
    };

    static std::string format(const State &state);
    // Throws Unusable.
    static State parse(std::string_view text);
};
