#pragma once

#include <cstdint>
#include <memory>

class DealStore;

// What a run did, for its caller to show: the window says "No files added.", the command line picks its exit status.
struct RunOutcome
{
    // The list was empty: nothing was touched, not even the rows.
    bool noFiles = false;
    // Rows handed to the sink.
    std::uint64_t rows = 0;
    // Listed files read in whole, and listed files whose failure was reported.
    int filesRead = 0;
    int filesFailed = 0;
    // After a deal: the lines left in the round and the lines of the decks dealt from, all decks together.
    bool dealt = false;
    std::uint64_t dealLeft = 0;
    std::uint64_t dealTotal = 0;
    // The decks dealt from, their new states kept but not yet written: the caller commits them once the rows are
    // whole in their output (so a failed or interrupted output leaves the cards in the deck), or drops them.
    std::shared_ptr<DealStore> deals;
};
