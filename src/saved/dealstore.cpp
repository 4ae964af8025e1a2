/*
 * Keeps each deck's deal state in one file per deck under the store's folder, named by a hash of
 * the deck's sorted real paths. load() answers first from states kept in this run, then from the
 * deck's own file, then, for a deck of several files, from the largest saved deck whose files are
 * all among them. The first lock() taken by load() or keep() holds the folder's lock until
 * commit() or drop(). keep() only stores in memory, and commit() writes each kept state through
 * ReplacingTextFile and then drops. Messages from load() and commit() name a state file at most
 * once per run through m_told, and a failed folder is told once through m_folderFailed.
 */
#include "saved/dealstore.h"

#include "core/failure.h"
#include "core/texthash.h"
#include "platform/filelock.h"
#include "platform/replacingtextfile.h"
#include "platform/smallfile.h"
#include "platform/userfolders.h"

#include <algorithm>
#include <filesystem>

DealStore::DealStore(std::string folder, Report report) : m_folder(std::move(folder)), m_report(std::move(report)) {}

DealStore::~DealStore() = default;

// Sorting and then unique drop repeats, so the list "b", "a", "b" becomes "a", "b", and every
// order or repetition of the same files gives the same deck.
std::vector<std::string> DealStore::deckPaths(const std::vector<std::string> &files)
{
    std::vector<std::string> paths;
    for (const std::string &file : files)
        paths.push_back(SmallFile::realPath(file));
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// The key starts from a fixed seed and folds in each path in turn, so the result depends on order;
// callers must pass deckPaths() output, or the same files get another state file.
std::string DealStore::stateFile(const std::vector<std::string> &realPaths) const
{
    std::uint64_t key = TextHash::of("deck");
    for (const std::string &path : realPaths)
        key = TextHash::combine(key, TextHash::of(path));
    return m_folder + "/deal-" + TextHash::hexText(key);
}

// The flag is set even without a report callback, so lock() stops trying the folder after its
// first failure.
void DealStore::tellForgetful(const std::string &name, const std::string &reason)
{
    if (m_folderFailed)
        return;
    m_folderFailed = true;
    if (m_report)
        m_report("the deal of " + name + " cannot be remembered: " + reason);
}

// A held lock returns true at once; a folder that failed before returns false without another try.
bool DealStore::lock(const std::string &name)
{
    if (m_lock)
        return true;
    if (m_folderFailed)
        return false;
    try {
        UserFolders::makeFolder(m_folder);
        m_lock = std::make_unique<FileLock>(lockFile());
        return true;
    } catch (const Failure &failure) {
        tellForgetful(name, failure.description());
        return false;
    }
}

std::optional<DealStateFile::State> DealStore::load(const std::vector<std::string> &realPaths,
                                                    const std::string &name, Purpose purpose)
{
    const std::string path = stateFile(realPaths);
    // A state kept in this run comes before the file, so a second load in one run sees the cards
    // already dealt.
    if (const auto kept = m_kept.find(path); kept != m_kept.end())
        return kept->second.state;
    if (!lock(name))
        return std::nullopt;
    std::string reason;
    try {
        const std::optional<std::string> text = SmallFile::read(path);
        if (!text)
            return realPaths.size() > 1 ? largestSubset(realPaths) : std::nullopt;
        DealStateFile::State state = DealStateFile::parse(*text);
        std::vector<std::string> paths;
        for (const DealStateFile::File &file : state.files)
            paths.push_back(file.path);
        // Comparing the stored paths tells apart two path sets that happen to hash to one file
        // name.
        if (paths == realPaths)
            return state;
        reason = path + ": belongs to other files";
    } catch (const Failure &failure) {
        reason = failure.description();
    } catch (const DealStateFile::Unusable &unusable) {
        reason = path + ": " + unusable.what();
    }
    // insert() gives false for a path already reported, so each state file is told of once per
    // run.
    if (m_told.insert(path).second && m_report) {
        m_report(purpose == Purpose::Deal ? "the saved deal of " + name + " cannot be used, it starts over: " + reason
                                          : "the saved deal of " + name + " cannot be used: " + reason);
    }
    return std::nullopt;
}

std::optional<DealStateFile::State> DealStore::largestSubset(const std::vector<std::string> &realPaths) const
{
    std::optional<DealStateFile::State> best;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::string file = entry.path().filename().string();
        // rfind at position 0 tests for the "deal-" prefix.
        if (file.rfind("deal-", 0) != 0)
            continue;
        try {
            const std::optional<std::string> text = SmallFile::read(entry.path().string());
            if (!text)
                continue;
            DealStateFile::State state = DealStateFile::parse(*text);
            const bool within = std::all_of(state.files.begin(), state.files.end(), [&](const auto &f) {
                // binary_search needs realPaths sorted, as deckPaths() gives them.
                return std::binary_search(realPaths.begin(), realPaths.end(), f.path);
            });
            // Only a strictly larger set replaces best, so among decks of equal size the one the
            // directory lists first wins.
            if (within && !state.files.empty() && (!best || state.files.size() > best->files.size()))
                best = std::move(state);
        } catch (const Failure &) {
            // Another deck's state that cannot be used is that deck's affair, told when it is dealt.
        } catch (const DealStateFile::Unusable &) {
        }
    }
    return best;
}

void DealStore::keep(const std::vector<std::string> &realPaths, const std::string &name, DealStateFile::State state)
{
    if (!lock(name))
        return;
    m_kept[stateFile(realPaths)] = Kept{name, std::move(state)};
}

void DealStore::commit()
{
    if (!m_kept.empty()) {
        // Under the folder's lock: what an ended save left here is nobody's now.
        try {
            ReplacingTextFile::sweepAbandoned(m_folder);
        } catch (const Failure &) {
            // Left for a later save to sweep; the deal itself is not worse for it.
        }
    }
    for (const auto &[path, kept] : m_kept) {
        try {
            std::unique_ptr<ReplacingTextFile> out = ReplacingTextFile::open(path);
            out->create();
            out->write(DealStateFile::format(kept.state));
            out->commit();
        } catch (const Failure &failure) {
            // A state already told of in this run is not told of twice.
            if (m_told.insert(path).second && m_report)
                m_report("the deal of " + kept.name + " cannot be remembered: " + failure.description());
        }
    }
    // drop() runs whether each write succeeded or failed, so the kept states are cleared and the
    // lock is let go either way.
    drop();
}

void DealStore::drop()
{
    m_kept.clear();
    m_lock.reset();
}

void DealStore::reset(const std::vector<std::string> &realPaths, const std::string &name)
{
    // A deck started over is saved as such, not removed: a deck of several files would otherwise take up the
    // state of a deck of some of them again.
    DealStateFile::State state;
    // The written state lists every path, so a later load() of these paths finds this file itself
    // rather than a subset's state.
    for (const std::string &path : realPaths)
        state.files.push_back({path, {}, 0, 0, false, 0});
    try {
        UserFolders::makeFolder(m_folder);
        // This lock lives only until the try block ends, for as long as the file is replaced.
        FileLock lock(lockFile());
        std::unique_ptr<ReplacingTextFile> out = ReplacingTextFile::open(stateFile(realPaths));
        out->create();
        out->write(DealStateFile::format(state));
        out->commit();
    } catch (const Failure &failure) {
        if (m_report)
            m_report("the deal of " + name + " could not be reset: " + failure.description());
    }
}
