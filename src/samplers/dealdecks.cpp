/*
 * Groups the listed paths into decks, one per path in line-from-each-file mode or a single deck of
 * all paths otherwise, each named by its paths joined with ", ".
 */
#include "samplers/dealdecks.h"

std::vector<DealDecks::Deck> DealDecks::of(const std::vector<std::string> &listed, ExtractMode mode)
{
    std::vector<Deck> decks;
    for (const std::string &path : listed) {
        // An empty list yields no decks.
        if (mode == ExtractMode::LineFromEachFile || decks.empty())
            decks.emplace_back();
        decks.back().paths.push_back(path);
    }
    for (Deck &deck : decks)
        deck.name = nameOf(deck.paths);
    return decks;
}

std::string DealDecks::nameOf(const std::vector<std::string> &paths)
{
    std::string name;
    for (const std::string &path : paths)
        name += (name.empty() ? "" : ", ") + path;
    return name;
}
