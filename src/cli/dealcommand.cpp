#include "cli/dealcommand.h"

#include "cli/outputsink.h"
#include "core/errorreport.h"
#include "core/failure.h"
#include "filelist/filelist.h"
#include "platform/userfolders.h"
#include "samplers/dealsampler.h"
#include "saved/dealstore.h"
#include "saved/lineindexcache.h"

namespace {
// Standard error shows no procedure names: the reports name none.
const std::string NoLocation;
} // namespace

DealCommand::DealCommand(const PickOptions &options, ErrorReport &report) : m_options(options), m_report(report) {}

std::vector<std::vector<std::string>> DealCommand::decks(FileList &files) const
{
    std::vector<std::vector<std::string>> decks;
    for (int i = 1; i <= files.count(); ++i) {
        if (m_options.mode == ExtractMode::LineFromEachFile || decks.empty())
            decks.emplace_back();
        decks.back().emplace_back(files.textAt(i));
    }
    return decks;
}

void DealCommand::writeStatus(FileList &files, OutputSink &output)
{
    DealStore store(UserFolders::stateFolder(),
                    [this](const std::string &message) { m_report.reportError(NoLocation, 0, message); });
    std::unique_ptr<LineIndexCache> cache;
    if (m_options.useIndex)
        cache = std::make_unique<LineIndexCache>(UserFolders::cacheFolder());
    if (cache)
        cache->tellDamage([this](const std::string &message) { m_report.reportError(NoLocation, 0, message); });
    for (const std::vector<std::string> &paths : decks(files)) {
        std::string name;
        for (const std::string &path : paths)
            name += (name.empty() ? "" : ", ") + path;
        DealDeck::Status status;
        try {
            status = DealSampler::statusOf(paths, name, store, cache.get(), m_options.skipEmpty, m_options.header);
        } catch (const Failure &failure) {
            m_report.reportFailure(NoLocation, 0, failure);
            continue;
        }
        output.write(name + ": round " + std::to_string(status.round) + ", " + std::to_string(status.left) + " of " +
                     std::to_string(status.total) + " lines left\n");
    }
}

void DealCommand::reset(FileList &files)
{
    DealStore store(UserFolders::stateFolder(),
                    [this](const std::string &message) { m_report.reportError(NoLocation, 0, message); });
    for (const std::vector<std::string> &paths : decks(files)) {
        std::string name;
        for (const std::string &path : paths)
            name += (name.empty() ? "" : ", ") + path;
        store.reset(DealStore::deckPaths(paths), name);
    }
}
