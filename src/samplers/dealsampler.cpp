/*
 * Deals the next cards of a deck of files that is kept between runs. read gathers one DealSource
 * per real path. dealDeck runs after each file in EachFile mode, or once after the run in AllFiles
 * mode: it sorts the sources by real path, loads the saved state, rebuilds the deck with deckFor,
 * deals the count of cards and adds each file's dealt lines as rows. Round seeds mix a run seed,
 * drawn once in the constructor, with a key hashed from the files. statusOf loads and rebuilds the
 * deck without dealing.
 */
#include "samplers/dealsampler.h"

#include "core/errorreport.h"
#include "core/numberedprocedure.h"
#include "core/texthash.h"
#include "draw/dealorder.h"
#include "draw/randomsource.h"
#include "input/inputfile.h"
#include "platform/userfolders.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"
#include "samplers/runindexcache.h"
#include "samplers/runoutcome.h"
#include "saved/lineindexcache.h"

#include <algorithm>

namespace {

// Builds the store's error callback: messages go to the draw step at the context's location, and
// are dropped when the context has no report.
DealStore::Report reportTo(const SamplerContext &context)
{
    // The store may outlive the run's context: it keeps what it reports to, not the context.
    ErrorReport *report = context.report;
    const std::string location = context.location ? *context.location : std::string();
    const int step = context.steps.draw;
    return [report, location, step](const std::string &message) {
        if (report)
            report->reportError(location, step, message);
    };
}

// Where each source's cards start among the deck's, and the deck's size last.
std::vector<std::uint64_t> startsOf(const std::vector<DealSource> &sources)
{
    // Sources of 3 and 5 cards give {0, 3, 8}; no sources give {0}, a deck of zero cards.
    std::vector<std::uint64_t> starts{0};
    for (const DealSource &source : sources)
        starts.push_back(starts.back() + source.record().cards());
    return starts;
}

bool nothingDealt(const DealDeck &deck)
{
    // A saved deck still in round 1, with nothing dealt, no rest and an empty tail, carries
    // nothing over, so deckFor starts afresh.
    return deck.round() == 1 && deck.dealt() == 0 && !deck.hasRest() && deck.tail().empty();
}

} // namespace

// reportTo reads m_context, which is declared before m_store and so is already set when the store
// is built.
DealSampler::DealSampler(const SamplerContext &context, Unit unit)
    : m_context(context), m_unit(unit),
      m_store(std::make_shared<DealStore>(UserFolders::stateFolder(), reportTo(m_context)))
{
    m_cache = RunIndexCache::open(context);
    // One draw for the whole run: a seeded source gives the same one every run, so the rounds' orders repeat.
    const auto high = std::uint64_t(m_context.random.randomNumberLong(0, 0xffffffffLL));
    const auto low = std::uint64_t(m_context.random.randomNumberLong(0, 0xffffffffLL));
    // A high draw of 1 and a low draw of 2 give the seed 0x100000002.
    m_runSeed = (high << 32) | low;
}

DealSampler::~DealSampler() = default;

bool DealSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress)
{
    // In EachFile mode the deck is this file alone; the previous file's sources were already dealt
    // by endFile.
    if (m_unit == Unit::EachFile)
        m_sources.clear();
    std::optional<DealSource> source =
        DealSource::read(*file, path, m_cache.get(), m_context.options.skipEmpty, m_context.options.header, progress);
    if (!source)
        return false;
    // A file listed twice is one file of the deck.
    const auto same = std::find_if(m_sources.begin(), m_sources.end(), [&](const DealSource &other) {
        // Sources are compared by real path, so two names of one file merge too and its header is
        // registered only once.
        return other.record().path == source->record().path;
    });
    if (same != m_sources.end())
        return true;
    if (source->header()) {
        // addHeader gives a message only when this header differs from one registered before; the
        // message is reported at the add step and the source is still kept.
        if (std::optional<std::string> differs = m_context.rows.addHeader(path, *source->header());
            differs && m_context.report)
            m_context.report->reportError(m_context.location ? *m_context.location : std::string(), m_context.steps.add,
                                          *differs);
    }
    m_sources.push_back(std::move(*source));
    return true;
}

void DealSampler::endFile(NumberedProcedure &procedure)
{
    if (m_unit == Unit::EachFile && !m_sources.empty())
        dealDeck(procedure);
}

void DealSampler::endRun(NumberedProcedure &procedure)
{
    if (m_unit == Unit::AllFiles && !m_sources.empty())
        dealDeck(procedure);
}

std::vector<DealStateFile::File> DealSampler::recordsOf(const std::vector<DealSource> &sources)
{
    // Records follow the sources' order, and deckFor compares this list with the saved one as a
    // whole, so callers sort by real path first.
    std::vector<DealStateFile::File> records;
    for (const DealSource &source : sources)
        records.push_back(source.record());
    return records;
}

std::string DealSampler::nameOf(const std::vector<DealSource> &sources)
{
    std::string name;
    for (const DealSource &source : sources)
        name += (name.empty() ? "" : ", ") + source.path();
    return name;
}

DealDeck::SeedFor DealSampler::seedsFor(const std::vector<DealSource> &sources, std::uint64_t runSeed)
{
    // The key mixes each file's real path, line count and first card line, so other files or
    // counts give other round seeds under the same run seed.
    std::uint64_t key = TextHash::of("deck");
    for (const DealSource &source : sources) {
        key = TextHash::combine(key, TextHash::of(source.record().path));
        key = TextHash::combine(key, source.record().lines);
        key = TextHash::combine(key, source.record().first);
    }
    return [runSeed, key](std::uint64_t round) { return DealOrder::roundSeed(runSeed, round, key); };
}

DealDeck::IsCard DealSampler::cardsOf(const std::vector<DealSource> &sources, bool skipEmpty)
{
    if (!skipEmpty)
        return {};
    // The predicate keeps a reference to sources, which must outlive it and stay unchanged.
    return [&sources, starts = startsOf(sources)](std::uint64_t card) {
        // With starts {0, 3, 8}, card 5 finds 8 at index 2, so its owner is source 1 and its line
        // is 5 - 3 + first.
        const std::size_t owner =
            std::size_t(std::upper_bound(starts.begin(), starts.end(), card) - starts.begin() - 1);
        const DealSource &source = sources[owner];
        return !source.emptyLine(card - starts[owner] + source.record().first);
    };
}

DealDeck DealSampler::deckFor(const std::optional<DealStateFile::State> &old, const std::vector<DealSource> &sources,
                              std::uint64_t runSeed)
{
    const std::vector<std::uint64_t> starts = startsOf(sources);
    const std::uint64_t cards = starts.back();
    const DealDeck::SeedFor seeds = seedsFor(sources, runSeed);
    // A deck that shrank to a small part of what it was is as good as new, and is not worth a bit per old card.
    if (!old || nothingDealt(old->deck) || old->deck.cards() > 64 * cards + (std::uint64_t(1) << 24))
        return DealDeck(cards, seeds(1));
    if (old->files == recordsOf(sources))
        return old->deck;
    std::vector<DealDeck::Segment> segments;
    std::uint64_t oldStart = 0;
    for (const DealStateFile::File &was : old->files) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const DealStateFile::File &now = sources[i].record();
            if (now.path != was.path)
                continue;
            const std::uint64_t kept = std::min(sources[i].linesKeptFrom(was), was.lines);
            const std::uint64_t from = std::max(was.first, now.first);
            if (kept > from)
                segments.push_back({oldStart + from - was.first, starts[i] + from - now.first, kept - from});
        }
        // The offset moves by the old file's cards whether or not it matched, so later old files
        // keep their places.
        oldStart += was.cards();
    }
    // What is left of the round goes on in an order of its own, which the old one and its place decide.
    return old->deck.rebased(cards, segments, DealOrder::roundSeed(old->deck.seed(), old->deck.dealt() + 1, cards));
}

void DealSampler::dealDeck(NumberedProcedure &procedure)
{
    // Sorting by real path makes the layout and records independent of the listing order, so the
    // saved state matches across runs.
    std::sort(m_sources.begin(), m_sources.end(),
              [](const DealSource &a, const DealSource &b) { return a.record().path < b.record().path; });
    std::vector<std::string> paths;
    for (const DealSource &source : m_sources)
        paths.push_back(source.record().path);
    const std::string name = nameOf(m_sources);
    const DealDeck::IsCard isCard = cardsOf(m_sources, m_context.options.skipEmpty);
    DealDeck deck;
    std::vector<std::uint64_t> cards;
    // When the draw step fails, nothing is fetched or kept, so the next run finds the deck
    // unchanged.
    if (!procedure.run(m_context.steps.draw, [&] {
            const std::optional<DealStateFile::State> old = m_store->load(paths, name);
            for (DealSource &source : m_sources)
                source.completeCount(old);
            deck = deckFor(old, m_sources, m_runSeed);
            cards = deck.deal(std::size_t(m_context.options.count), seedsFor(m_sources, m_runSeed), isCard);
            const DealDeck::Status status = deck.status(isCard);
            if (m_context.outcome) {
                m_context.outcome->dealt = true;
                // Summed, not set: in EachFile mode the outcome totals every file's deck.
                m_context.outcome->dealLeft += status.left;
                m_context.outcome->dealTotal += status.total;
            }
        }))
        return;
    // Each file's dealt lines are fetched together, the rows in the dealt order of each such run of cards.
    const std::vector<std::uint64_t> starts = startsOf(m_sources);
    bool whole = true;
    // Consecutive cards of one file form one addLines call. With starts {0, 3, 8}, cards 2, 5, 1
    // make three groups, for sources 0, 1, 0, which keeps the dealt order.
    for (std::size_t first = 0; first < cards.size();) {
        const auto owner = [&](std::uint64_t card) {
            return std::size_t(std::upper_bound(starts.begin(), starts.end(), card) - starts.begin() - 1);
        };
        const std::size_t source = owner(cards[first]);
        std::vector<std::uint64_t> lines;
        std::size_t end = first;
        for (; end < cards.size() && owner(cards[end]) == source; ++end)
            lines.push_back(cards[end] - starts[source] + m_sources[source].record().first);
        if (!procedure.run(m_context.steps.add, [&] { m_sources[source].addLines(m_context.rows, lines); })) {
            // A failed group marks the deal not whole, but later groups are still added.
            m_context.rows.countFailedFile();
            whole = false;
        }
        first = end;
    }
    // A deck whose rows are not all there stays as it was: its cards were not shown.
    if (whole)
        m_store->keep(paths, name, {recordsOf(m_sources), deck});
    // The store is handed over even when this deck was not kept; in EachFile mode it holds what
    // earlier decks kept.
    if (m_context.outcome)
        m_context.outcome->deals = m_store;
}

DealDeck::Status DealSampler::statusOf(const std::vector<std::string> &paths, const std::string &name, DealStore &store,
                                       LineIndexCache *cache, bool skipEmpty, bool header)
{
    std::vector<DealSource> sources;
    for (const std::string &path : paths) {
        InputFile file(path);
        DealSource source = *DealSource::read(file, path, cache, skipEmpty, header);
        const bool listed = std::any_of(sources.begin(), sources.end(), [&](const DealSource &other) {
            return other.record().path == source.record().path;
        });
        if (!listed)
            sources.push_back(std::move(source));
    }
    // Sorted and deduplicated as in dealDeck, so the load finds the state a deal would find.
    std::sort(sources.begin(), sources.end(),
              [](const DealSource &a, const DealSource &b) { return a.record().path < b.record().path; });
    std::vector<std::string> realPaths;
    for (const DealSource &source : sources)
        realPaths.push_back(source.record().path);
    // The seed only decides rounds not yet begun, which a status does not show.
    const std::optional<DealStateFile::State> old = store.load(realPaths, name, DealStore::Purpose::Status);
    for (DealSource &source : sources)
        source.completeCount(old);
    const DealDeck deck = deckFor(old, sources, 0);
    store.drop();
    return deck.status(cardsOf(sources, skipEmpty));
}
