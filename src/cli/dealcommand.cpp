#include "cli/dealcommand.h"

#include "cli/outputsink.h"
#include "core/errorreport.h"
#include "core/failure.h"
#include "filelist/filelist.h"
#include "input/inputfile.h"
#include "platform/userfolders.h"
#include "samplers/dealsampler.h"
#include "samplers/dealsource.h"
#include "saved/dealstore.h"
#include "saved/lineindexcache.h"

#include <algorithm>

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
    for (const std::vector<std::string> &paths : decks(files)) {
        std::string name;
        for (const std::string &path : paths)
            name += (name.empty() ? "" : ", ") + path;
        std::vector<DealSource> sources;
        try {
            for (const std::string &path : paths) {
                InputFile file(path);
                DealSource source = *DealSource::read(file, path, cache.get(), m_options.skipEmpty, m_options.header);
                const bool listed = std::any_of(sources.begin(), sources.end(), [&](const DealSource &other) {
                    return other.record().path == source.record().path;
                });
                if (!listed)
                    sources.push_back(std::move(source));
            }
        } catch (const Failure &failure) {
            m_report.reportFailure(NoLocation, 0, failure);
            continue;
        }
        std::sort(sources.begin(), sources.end(),
                  [](const DealSource &a, const DealSource &b) { return a.record().path < b.record().path; });
        std::vector<std::string> realPaths;
        for (const DealSource &source : sources)
            realPaths.push_back(source.record().path);
        // The seed only decides rounds not yet begun, which a status does not show.
        const DealDeck deck =
            DealSampler::deckFor(store.load(realPaths, name, DealStore::Purpose::Status), sources, 0);
        store.drop();
        const DealDeck::Status status = deck.status(DealSampler::cardsOf(sources, m_options.skipEmpty));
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
