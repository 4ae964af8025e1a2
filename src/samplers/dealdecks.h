#pragma once

#include "samplers/extractmode.h"

#include <string>
#include <vector>

// How the listed files form decks: one deck per file in line-each, one deck of them all in line-all. The window
// and kestrand-pick tell and reset the same decks a run deals from, so both ask here.
class DealDecks
{
public:
    struct Deck
    {
        std::vector<std::string> paths;
        std::string name; // the listed names joined by ", ", as messages and the status show it
    };

    static std::vector<Deck> of(const std::vector<std::string> &listed, ExtractMode mode);
    static std::string nameOf(const std::vector<std::string> &paths);
};
