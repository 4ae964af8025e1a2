#include "samplers/dealsampler.h"

#include "core/errorreport.h"
#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "draw/dealcards.h"
#include "draw/linereservoir.h"
#include "platform/userfolders.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"
#include "samplers/runoutcome.h"
#include "saved/lineindexcache.h"
#include "text/linecounter.h"
#include "text/linewalker.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

namespace {

DealStore::Report reportTo(const SamplerContext &context)
{
    return [&context](const std::string &message) {
        if (!context.report)
            return;
        const std::string location = context.location ? *context.location : std::string();
        // A deal that cannot be remembered still dealt: the user hears of it, but nothing failed.
        if (message.find(" cannot be remembered: ") != std::string::npos)
            context.report->reportNotice(location, context.steps.draw, message);
        else
            context.report->reportError(location, context.steps.draw, message);
    };
}

} // namespace

DealSampler::DealSampler(const SamplerContext &context, Unit unit)
    : m_context(context), m_unit(unit), m_store(UserFolders::stateFolder(), reportTo(m_context))
{
    if (context.options.useIndex)
        m_cache = std::make_unique<LineIndexCache>(UserFolders::cacheFolder());
}

DealSampler::~DealSampler() = default;

std::vector<std::uint64_t> DealSampler::readCards(InputFile &file, bool skipEmpty, std::vector<std::uint64_t> &numbers,
                                                  const ReadProgress &progress, bool &stopped)
{
    struct stat info;
    if (file.path() == "-" || ::stat(file.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw Failure(Failure::InvalidCall, file.path() + ": a stream cannot be dealt, it cannot be read again",
                      file.path(), "a stream cannot be dealt");
    DealCards cards;
    numbers.clear();
    stopped = !LineWalker::walk(
        file,
        [&](std::string_view line, std::uint64_t number) {
            if (skipEmpty && line.empty())
                return true;
            cards.add(line);
            if (skipEmpty)
                numbers.push_back(number);
            return true;
        },
        progress);
    return cards.take();
}

bool DealSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress)
{
    if (m_unit == Unit::EachFile) {
        m_sources.clear();
        m_cards.clear();
    }
    bool stopped = false;
    Source source{path, file->identity(), file->sequential(), m_cards.size(), {}};
    const std::vector<std::uint64_t> cards =
        readCards(*file, m_context.options.skipEmpty, source.numbers, progress, stopped);
    if (stopped)
        return false;
    m_cards.insert(m_cards.end(), cards.begin(), cards.end());
    m_sources.push_back(std::move(source));
    return true;
}

void DealSampler::endFile(NumberedProcedure &procedure)
{
    if (m_unit == Unit::EachFile)
        dealDeck(procedure);
}

void DealSampler::endRun(NumberedProcedure &procedure)
{
    if (m_unit == Unit::AllFiles && !m_sources.empty())
        dealDeck(procedure);
}

void DealSampler::dealDeck(NumberedProcedure &procedure)
{
    DealStore::Deck deck;
    for (const Source &source : m_sources)
        deck.files.push_back(source.path);
    deck.cards = std::move(m_cards);
    m_cards.clear();
    std::vector<std::size_t> places;
    if (!procedure.run(m_context.steps.draw, [&] {
            places = m_store.deal(deck, std::size_t(m_context.options.count), m_context.random);
            const DealDeck::Status status = m_store.status(deck);
            if (m_context.outcome) {
                m_context.outcome->dealt = true;
                m_context.outcome->dealLeft += status.left;
                m_context.outcome->dealTotal += status.total;
            }
        }))
        return;
    // Each file is read again once for each run of its cards in the dealt order, the rows in that order.
    std::vector<std::pair<std::size_t, std::uint64_t>> dealt;
    for (const std::size_t place : places) {
        const auto owner = std::upper_bound(m_sources.begin(), m_sources.end(), place,
                                            [](std::size_t p, const Source &s) { return p < s.firstCard; }) -
                           1;
        const std::uint64_t card = place - owner->firstCard;
        dealt.emplace_back(std::size_t(owner - m_sources.begin()),
                           owner->numbers.empty() ? card : owner->numbers[card]);
    }
    for (std::size_t first = 0; first < dealt.size();) {
        std::vector<std::uint64_t> lines;
        std::size_t end = first;
        for (; end < dealt.size() && dealt[end].first == dealt[first].first; ++end)
            lines.push_back(dealt[end].second);
        if (!procedure.run(m_context.steps.add, [&] { addLines(m_sources[dealt[first].first], lines); }))
            m_context.rows.countFailedFile();
        first = end;
    }
}

void DealSampler::addLines(const Source &source, const std::vector<std::uint64_t> &lines)
{
    const auto file = std::make_shared<InputFile>(source.path);
    if (!(file->identity() == source.identity))
        file->failChanged();
    if (!file->sequential()) {
        LineCounter counter;
        const std::optional<LineIndex> index = m_cache ? m_cache->count(counter, *file) : counter.count(*file, {});
        for (const std::uint64_t line : lines) {
            if (line >= index->entryCount())
                file->failChanged();
            m_context.rows.addCountedLine(counter, file, *index, line);
        }
        return;
    }
    std::vector<std::uint64_t> wanted = lines;
    std::sort(wanted.begin(), wanted.end());
    std::map<std::uint64_t, std::string> texts;
    LineWalker::walk(*file, [&](std::string_view line, std::uint64_t number) {
        if (std::binary_search(wanted.begin(), wanted.end(), number))
            texts[number] = std::string(line);
        return number < wanted.back();
    });
    for (const std::uint64_t line : lines) {
        const auto found = texts.find(line);
        if (found == texts.end())
            file->failChanged();
        LineReservoir::Line row{SpilledText(), source.path, line + 1};
        row.text.append(found->second.data(), found->second.size());
        m_context.rows.addSampledLine(row);
    }
}

std::vector<std::uint64_t> DealSampler::readDeck(const std::vector<std::string> &paths, bool skipEmpty)
{
    std::vector<std::uint64_t> deck;
    for (const std::string &path : paths) {
        InputFile file(path);
        std::vector<std::uint64_t> numbers;
        bool stopped = false;
        const std::vector<std::uint64_t> cards = readCards(file, skipEmpty, numbers, {}, stopped);
        deck.insert(deck.end(), cards.begin(), cards.end());
    }
    return deck;
}
