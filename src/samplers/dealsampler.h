#pragma once

#include "saved/dealstore.h"
#include "input/inputfile.h"
#include "samplers/sampler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LineIndexCache;

// The line modes with a deal (--deal): each run deals the next cards of a shuffled deck kept between runs
// (DealStore), so no line comes twice until every line was dealt once. Line from each file deals from each
// file's deck after the file; line from all files from one deck of all files after the last. The files are read
// once for their cards (a line is known by its text), and the dealt lines fetched afterwards, by the saved line
// index for a plain file, by reading it again otherwise; a file that changed in between fails.
class DealSampler : public Sampler
{
public:
    enum class Unit { EachFile, AllFiles };

    DealSampler(const SamplerContext &context, Unit unit);
    ~DealSampler() override;

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;
    void endRun(NumberedProcedure &procedure) override;

    // The cards of file's lines taking part (DealCards), and their 0-based line numbers when empty lines are
    // skipped (else empty: card i is line i). Streams fail: they are not there to be dealt again.
    static std::vector<std::uint64_t> readCards(InputFile &file, bool skipEmpty, std::vector<std::uint64_t> &numbers,
                                                const ReadProgress &progress, bool &stopped);
    // The cards of one deck's files, each opened and read once: what its state is told against.
    static std::vector<std::uint64_t> readDeck(const std::vector<std::string> &paths, bool skipEmpty);

private:
    // A file of the deck: where its cards start among the deck's, and the lines they stand for.
    struct Source
    {
        std::string path;
        FileIdentity identity;
        bool compressed = false;
        std::size_t firstCard = 0;
        std::vector<std::uint64_t> numbers;
    };

    void dealDeck(NumberedProcedure &procedure);
    // The dealt lines of one source, given as their places among its lines, in dealt order.
    void addLines(const Source &source, const std::vector<std::uint64_t> &lines);

    SamplerContext m_context;
    Unit m_unit;
    DealStore m_store;
    std::unique_ptr<LineIndexCache> m_cache;
    std::vector<Source> m_sources;
    std::vector<std::uint64_t> m_cards;
};
