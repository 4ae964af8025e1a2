#pragma once

#include "draw/dealdeck.h"
#include "samplers/dealsource.h"
#include "samplers/sampler.h"
#include "saved/dealstore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LineIndexCache;

// The line modes with a deal (--deal): each run deals the next cards of a deck kept between runs (DealStore), so
// no line comes twice until every line was dealt once. Line from each file deals from each file's deck after the
// file; line from all files from one deck of all files (a set: order and repeats in the list do not matter) after
// the last. A deck's cards are its files' lines (after a header), its files taken in the order of their real
// paths; a round deals them in the order of its seed (DealOrder). The round seeds come from the run's random
// source, so a fixed seed repeats a sequence of deals from a fresh state. The new state is only kept in the store:
// the run's owner commits it once the rows are whole in their output (RunOutcome::deals).
class DealSampler : public Sampler
{
public:
    enum class Unit { EachFile, AllFiles };

    DealSampler(const SamplerContext &context, Unit unit);
    ~DealSampler() override;

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;
    void endRun(NumberedProcedure &procedure) override;

    // The deck of sources (sorted by real path) as its saved state old leads on to: old as it is when nothing
    // changed, old laid out anew when files changed or joined (the kept lines keep whether they were dealt),
    // a fresh round 1 when there is none or nothing of it was dealt. runSeed decides the seeds of new rounds.
    static DealDeck deckFor(const std::optional<DealStateFile::State> &old, const std::vector<DealSource> &sources,
                            std::uint64_t runSeed);
    static DealDeck::SeedFor seedsFor(const std::vector<DealSource> &sources, std::uint64_t runSeed);
    // Which cards are lines that take part: all but the empty ones when those are skipped (empty: all).
    static DealDeck::IsCard cardsOf(const std::vector<DealSource> &sources, bool skipEmpty);
    static std::vector<DealStateFile::File> recordsOf(const std::vector<DealSource> &sources);
    // The deck's name in messages and in the status: the listed names joined by ", ".
    static std::string nameOf(const std::vector<DealSource> &sources);
    // Where the deck of the listed paths stands, as the next deal would find it; telling changes nothing (the store
    // is dropped). Throws the Failure of a file that cannot be read.
    static DealDeck::Status statusOf(const std::vector<std::string> &paths, const std::string &name, DealStore &store,
                                     LineIndexCache *cache, bool skipEmpty, bool header);

private:
    void dealDeck(NumberedProcedure &procedure);

    SamplerContext m_context;
    Unit m_unit;
    std::shared_ptr<DealStore> m_store;
    std::unique_ptr<LineIndexCache> m_cache;
    std::uint64_t m_runSeed = 0;
    std::vector<DealSource> m_sources;
};
