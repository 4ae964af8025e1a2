#pragma once

#include "draw/dealdeck.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The text of one deck's state file:
//     kestrand deal 1
//     file /real/path          (one line per file, backslash and line feed escaped)
//     round 3
//     dealt 2
//     00c0ffee00c0ffee         (the dealt cards, sorted, in hexadecimal)
//     0123456789abcdef
//     end 5a5a5a5a5a5a5a5a     (a checksum of all the above)
class DealStateFile
{
public:
    // Why a state file's text cannot be used; what() is the reason the user reads.
    class Unusable : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static std::string format(const std::vector<std::string> &realPaths, const DealDeck &deck);
    // The deck in text, which must be of realPaths; throws Unusable.
    static DealDeck parse(std::string_view text, const std::vector<std::string> &realPaths);
};
