/*
 * Runs --deal-status and --deal-reset over the listed files' decks, grouped by the extract mode.
 * Both open the saved deals in the user's state folder and send its complaints to the error report
 * with no procedure name; only the status counts lines, through the index cache when useIndex is
 * set.
 */
#include "cli/dealcommand.h"

#include "cli/outputsink.h"
#include "core/errorreport.h"
#include "core/failure.h"
#include "filelist/filelist.h"
#include "platform/userfolders.h"
#include "samplers/dealdecks.h"
#include "samplers/dealsampler.h"
#include "saved/dealstore.h"
#include "saved/lineindexcache.h"

namespace {
// Standard error shows no procedure names: the reports name none.
const std::string NoLocation;
} // namespace

DealCommand::DealCommand(const PickOptions &options, ErrorReport &report) : m_options(options), m_report(report) {}

std::vector<DealDecks::Deck> DealCommand::decks(FileList &files) const
{
    std::vector<std::string> listed;
    // FileList counts from 1, so i runs from 1 to count inclusive.
    for (int i = 1; i <= files.count(); ++i)
        listed.emplace_back(files.textAt(i));
    // Without a mode the files form one deck of them all, as line-all does.
    return DealDecks::of(listed, m_options.mode.value_or(ExtractMode::LineFromAllFiles));
}

void DealCommand::writeStatus(FileList &files, OutputSink &output)
{
    DealStore store(UserFolders::stateFolder(),
                    [this](const std::string &message) { m_report.reportError(NoLocation, 0, message); });
    std::unique_ptr<LineIndexCache> cache;
    // Damage found in the cache is told like the store's, not thrown.
    if (m_options.useIndex)
        cache = std::make_unique<LineIndexCache>(UserFolders::cacheFolder());
    if (cache)
        cache->tellDamage([this](const std::string &message) { m_report.reportError(NoLocation, 0, message); });
    for (const DealDecks::Deck &deck : decks(files)) {
        DealDeck::Status status;
        try {
            status = DealSampler::statusOf(deck.paths, deck.name, store, cache.get(), m_options.skipEmpty,
                                           m_options.header);
        } catch (const Failure &failure) {
            m_report.reportFailure(NoLocation, 0, failure);
            continue;
        }
        output.write(deck.name + ": round " + std::to_string(status.round) + ", " + std::to_string(status.left) + " of " +
                     std::to_string(status.total) + " lines left\n");
    }
}

void DealCommand::reset(FileList &files)
{
    DealStore store(UserFolders::stateFolder(),
                    [this](const std::string &message) { m_report.reportError(NoLocation, 0, message); });
    // Only the store is touched: nothing is counted, so no cache is opened.
    for (const DealDecks::Deck &deck : decks(files))
        store.reset(DealStore::deckPaths(deck.paths), deck.name);
}
