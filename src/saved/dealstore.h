#pragma once

#include "saved/dealstatefile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FileLock;

// Remembers the deals between runs: one small state file per deck in the state folder, named by the set of its
// files' real paths (order and repeats in the list do not matter). A run takes the folder's lock at its first
// look and keeps it until commit() or drop(), so runs started together deal different cards. What a run dealt is
// only kept() meanwhile and written by commit(), which its owner calls once the rows that show the cards are
// whole in their output: an output that fails or a run that is killed leaves the cards in the deck. Files are
// replaced whole (ReplacingTextFile), never left half written.
//
// One rule for what a state costs that cannot be used: a single message per deck and run, naming the state file,
// through report (an error: the run goes on), and the deal goes on from a fresh state that replaces it. A folder
// that cannot be used is said once for all decks, and the deals go on unremembered.
class DealStore
{
public:
    using Report = std::function<void(const std::string &message)>;
    // What a look is for: a deal replaces an unusable state; a status only tells of it.
    enum class Purpose { Deal, Status };

    // folder: UserFolders::stateFolder() outside tests.
    DealStore(std::string folder, Report report);
    ~DealStore();
    DealStore(const DealStore &) = delete;
    DealStore &operator=(const DealStore &) = delete;

    // The state of the deck of realPaths (sorted, without repeats; name: how messages call the deck): what this
    // run kept for it, else its saved state, else, for a deck of several files, the saved state of the largest
    // deck whose files are all among them (so that a file added to the list joins that deck's round). Nothing
    // for a new deck or an unusable state (reported).
    std::optional<DealStateFile::State> load(const std::vector<std::string> &realPaths, const std::string &name,
                                             Purpose purpose = Purpose::Deal);
    // Keeps state as the deck's new state, to be written by commit().
    void keep(const std::vector<std::string> &realPaths, const std::string &name, DealStateFile::State state);
    // Writes every state kept and lets the lock go.
    void commit();
    // Forgets the states kept and lets the lock go: the decks stay as they were saved.
    void drop();
    // Starts the deck over: its next deal is the first of round 1.
    void reset(const std::vector<std::string> &realPaths, const std::string &name);

    // The state file of a deck of these real paths.
    std::string stateFile(const std::vector<std::string> &realPaths) const;
    // The listed files' real paths as a deck knows them: sorted, without repeats.
    static std::vector<std::string> deckPaths(const std::vector<std::string> &files);

private:
    struct Kept
    {
        std::string name;
        DealStateFile::State state;
    };

    // Takes the folder's lock if not held; false when the folder cannot be used (said once).
    bool lock(const std::string &name);
    std::optional<DealStateFile::State> largestSubset(const std::vector<std::string> &realPaths) const;
    void tellForgetful(const std::string &name, const std::string &reason);
    // Not the index cache's "lock": the two folders may be one, and a deal holds its lock while the run reads.
    std::string lockFile() const { return m_folder + "/deals.lock"; }

    std::string m_folder;
    Report m_report;
    std::unique_ptr<FileLock> m_lock;
    bool m_folderFailed = false;
    std::map<std::string, Kept> m_kept; // by state file
    std::set<std::string> m_told;       // state files a message was given for in this run
};
