/*
 * Gives the window the remembered deal of the listed files. decks groups the listed paths into
 * decks through DealDecks::of. read sums DealSampler's status of each deck into one Figure, and
 * reset starts each deck over in the DealStore under the state folder. describe turns a Figure
 * into the second line of the deal's box. read gives none for an empty list, a file that is not
 * regular or cannot be stat'ed, a list above MostBytesToRead bytes, or a deck whose status throws
 * Failure.
 */
#include "app/dealstate.h"

#include "core/failure.h"
#include "filelist/filelist.h"
#include "platform/userfolders.h"
#include "samplers/dealdecks.h"
#include "samplers/dealsampler.h"
#include "saved/dealstore.h"
#include "saved/lineindexcache.h"

#include <QCoreApplication>
#include <sys/stat.h>

std::vector<DealDecks::Deck> DealState::decks(FileList &files, ExtractMode mode)
{
    std::vector<std::string> listed;
    // The list's rows are read from 1 through count inclusive.
    for (int i = 1; i <= files.count(); ++i)
        listed.emplace_back(files.textAt(i));
    return DealDecks::of(listed, mode);
}

std::optional<DealState::Figure> DealState::read(FileList &files, ExtractMode mode, bool skipEmpty)
{
    if (files.count() == 0)
        return std::nullopt;
    std::uint64_t bytes = 0;
    for (int i = 1; i <= files.count(); ++i) {
        struct stat info{};
        // Streams and devices are not dealt from a remembered deck that can be told beforehand.
        if (::stat(std::string(files.textAt(i)).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        bytes += std::uint64_t(info.st_size);
        // The sum is checked after each file, so a long list stops as soon as it passes 32 MiB,
        // before any deck is read.
        if (bytes > MostBytesToRead)
            return std::nullopt;
    }
    // Telling changes nothing, so a damaged deck is reported by the run that deals from it, not here.
    DealStore store(UserFolders::stateFolder(), [](const std::string &) {});
    LineIndexCache cache(UserFolders::cacheFolder());
    Figure figure;
    bool first = true;
    try {
        for (const DealDecks::Deck &deck : decks(files, mode)) {
            const DealDeck::Status status =
                DealSampler::statusOf(deck.paths, deck.name, store, &cache, skipEmpty, false);
            figure.left += status.left;
            figure.total += status.total;
            // round keeps the first deck's round and drops to 0 as soon as any deck differs:
            // rounds 3, 3 give 3, while rounds 3, 3, 4 give 0.
            if (first)
                figure.round = status.round;
            else if (figure.round != status.round)
                figure.round = 0;
            first = false;
        }
    } catch (const Failure &) {
        return std::nullopt;
    }
    return figure;
}

void DealState::reset(FileList &files, ExtractMode mode, const std::function<void(const std::string &)> &report)
{
    DealStore store(UserFolders::stateFolder(), report);
    for (const DealDecks::Deck &deck : decks(files, mode))
        store.reset(DealStore::deckPaths(deck.paths), deck.name);
}

QString DealState::describe(const Figure &figure)
{
    // A round of 0 means the decks differ or the round is unknown, so only the counts are shown,
    // as "(12 of 40 left)".
    if (figure.round == 0)
        return QCoreApplication::translate("DealState", "(%1 of %2 left)").arg(figure.left).arg(figure.total);
    return QCoreApplication::translate("DealState", "(round %1, %2 of %3 left)")
        .arg(figure.round)
        .arg(figure.left)
        .arg(figure.total);
}
