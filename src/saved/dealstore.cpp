#include "saved/dealstore.h"

#include "core/failure.h"
#include "saved/dealstatefile.h"
#include "platform/filelock.h"
#include "platform/smallfile.h"
#include "core/texthash.h"
#include "platform/userfolders.h"
#include "platform/replacingtextfile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

struct DealStore::Loaded
{
    DealDeck deck;
    std::unique_ptr<FileLock> lock; // empty: the folder cannot be used, nothing is remembered
    bool wasReset = false;          // the state file could not be used and waits to be replaced
};

namespace {

std::vector<std::string> realPathsOf(const std::vector<std::string> &files)
{
    std::vector<std::string> paths;
    for (const std::string &file : files)
        paths.push_back(SmallFile::realPath(file));
    return paths;
}

std::string deckName(const std::vector<std::string> &files)
{
    if (files.empty())
        return "(no file)";
    if (files.size() == 1)
        return files.front();
    return files.front() + " and " + std::to_string(files.size() - 1) + " more files";
}

} // namespace

DealStore::DealStore(std::string folder, Report report) : m_folder(std::move(folder)), m_report(std::move(report)) {}

std::string DealStore::stateFile(const std::vector<std::string> &files) const
{
    std::uint64_t key = TextHash::of("deck");
    for (const std::string &path : realPathsOf(files))
        key = TextHash::combine(key, TextHash::of(path));
    return m_folder + "/deal-" + TextHash::hexText(key);
}

void DealStore::reportForgetful(const std::vector<std::string> &files, const std::string &reason)
{
    if (m_toldForgetful)
        return;
    m_toldForgetful = true;
    if (m_report)
        m_report("the deal for " + deckName(files) + " cannot be remembered: " + reason);
}

void DealStore::reportReset(const std::vector<std::string> &files, const std::string &reason)
{
    if (m_report)
        m_report("the deal for " + deckName(files) + " was reset: " + reason);
}

DealStore::Loaded DealStore::loadLocked(const std::vector<std::string> &files)
{
    Loaded loaded;
    try {
        UserFolders::makeFolder(m_folder);
        loaded.lock = std::make_unique<FileLock>(lockFile());
    } catch (const Failure &failure) {
        reportForgetful(files, failure.description());
        return loaded;
    }
    const std::string path = stateFile(files);
    try {
        if (const std::optional<std::string> text = SmallFile::read(path))
            loaded.deck = DealStateFile::parse(*text, realPathsOf(files));
    } catch (const Failure &failure) {
        reportReset(files, failure.description());
        loaded.wasReset = true;
    } catch (const DealStateFile::Unusable &unusable) {
        reportReset(files, unusable.what());
        loaded.wasReset = true;
    }
    return loaded;
}

void DealStore::saveLocked(const std::vector<std::string> &files, const DealDeck &deck)
{
    try {
        ReplacingTextFile::sweepAbandoned(m_folder);
        std::unique_ptr<ReplacingTextFile> out = ReplacingTextFile::open(stateFile(files));
        out->create();
        out->write(DealStateFile::format(realPathsOf(files), deck));
        out->commit();
    } catch (const Failure &failure) {
        reportForgetful(files, failure.description());
    }
}

std::vector<std::size_t> DealStore::deal(const Deck &deck, std::size_t count, RandomSource &random)
{
    Loaded loaded = loadLocked(deck.files);
    std::vector<std::size_t> picked = loaded.deck.deal(deck.cards, count, random);
    if (loaded.lock)
        saveLocked(deck.files, loaded.deck);
    return picked;
}

DealDeck::Status DealStore::status(const Deck &deck)
{
    Loaded loaded = loadLocked(deck.files);
    // Replaced now, so that the reset is told once.
    if (loaded.lock && loaded.wasReset)
        saveLocked(deck.files, loaded.deck);
    return loaded.deck.status(deck.cards);
}

void DealStore::reset(const std::vector<std::string> &files)
{
    try {
        UserFolders::makeFolder(m_folder);
        FileLock lock(lockFile());
        const std::string path = stateFile(files);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw Failure::fromErrno(errno, path);
    } catch (const Failure &failure) {
        if (m_report)
            m_report("the deal for " + deckName(files) + " could not be reset: " + failure.description());
    }
}
