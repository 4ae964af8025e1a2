#pragma once

#include "draw/dealdeck.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RandomSource;

// Remembers the deals between runs: one small text file per deck in the state folder, named by the real paths of
// the deck's files and holding them, the round and the dealt cards. Every deal reads, deals and writes the file
// under an exclusive lock of the folder, so runs started together deal different cards; the file is replaced
// whole (ReplacingTextFile), never left half written. A file that is damaged or of another version is reported
// ("the deal for FILE was reset: REASON") and replaced by a fresh deal. When the folder cannot be used the
// deal goes on as a fresh one and the store says once, for all its decks, that it cannot remember.
class DealStore
{
public:
    using Report = std::function<void(const std::string &message)>;

    struct Deck
    {
        std::vector<std::string> files;   // as listed; the store keys them by their real paths
        std::vector<std::uint64_t> cards; // DealCards::take() of the files' lines, in order
    };

    // folder: UserFolders::stateFolder() outside tests.
    DealStore(std::string folder, Report report);

    // Deals up to count cards (DealDeck::deal) and remembers them; returns their places in deck.cards.
    std::vector<std::size_t> deal(const Deck &deck, std::size_t count, RandomSource &random);
    DealDeck::Status status(const Deck &deck);
    // Starts the deck over: its next deal is the first of round 1.
    void reset(const std::vector<std::string> &files);

    // The state file of a deck of these files.
    std::string stateFile(const std::vector<std::string> &files) const;

private:
    struct Loaded;

    Loaded loadLocked(const std::vector<std::string> &files);
    void saveLocked(const std::vector<std::string> &files, const DealDeck &deck);
    void reportReset(const std::vector<std::string> &files, const std::string &reason);
    void reportForgetful(const std::vector<std::string> &files, const std::string &reason);
    std::string lockFile() const { return m_folder + "/lock"; }

    std::string m_folder;
    Report m_report;
    bool m_toldForgetful = false;
};
