#include "samplers/eachfilelinesampler.h"

#include "core/errorreport.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "draw/shuffleorder.h"
#include "input/inputfile.h"
#include "samplers/gzippicker.h"
#include "samplers/keyedlinesampler.h"
#include "samplers/pickedrows.h"
#include "samplers/countedfiles.h"
#include "samplers/pickoptions.h"
#include "samplers/runindexcache.h"
#include "samplers/runpacer.h"

#include <algorithm>
#include <exception>

EachFileLineSampler::EachFileLineSampler(const SamplerContext &context) : m_context(context)
{
    m_cache = RunIndexCache::open(context);
}

bool EachFileLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path,
                               const ReadProgress &progress)
{
    // Nothing of an earlier file is reused for this one, whatever happens to it.
    m_file = file;
    m_index.reset();
    m_sampled.reset();
    m_streamed.reset();
    m_fromSaved = false;
    const PickOptions &options = m_context.options;
    const bool counted = !file->sequential() && !options.skipEmpty;
    // Draws with replacement out of lines that cannot be counted: one-line reservoirs while the file streams.
    if (options.repeat && !counted) {
        m_streamed = std::make_unique<KeyedLineSampler>(m_context, KeyedLineSampler::Unit::EachFile);
        return m_streamed->read(file, path, progress);
    }
    // Many lines of a stream are not held: it is copied to a temporary file and counted, and its lines drawn as a
    // regular file's are, with the same draws the reservoir makes.
    if (file->sequential() && !options.skipEmpty && !options.repeat && options.count > HeldStreamPicks) {
        m_file = CountedFiles::copyStream(*file, progress);
        if (!m_file)
            return false;
        m_index = m_counter.count(*m_file);
        return true;
    }
    // A compressed file seen before is picked from through its saved access points, with the reservoir's draws.
    if (file->sequential() && !options.skipEmpty && !options.inOrder && m_cache) {
        m_sampled = GzipPicker::pick(*m_cache, m_context.random, file->path(), options.count, progress);
        if (m_sampled)
            return true;
    }
    if (!counted) {
        LineReservoir reservoir(m_context.random, options.count, options.skipEmpty);
        reservoir.feed(*file, progress);
        if (reservoir.stopped())
            return false;
        m_sampled = reservoir.takeInRandomOrder();
        // Drawn in random order all the same, so that the set is the one random order gives.
        if (m_context.options.inOrder)
            LineReservoir::sortInInputOrder(*m_sampled);
        return true;
    }
    const bool saved = m_cache && file->identity().size >= SmallestSaved;
    m_index = saved ? m_cache->count(m_counter, *file, progress) : m_counter.count(*file, progress);
    m_fromSaved = saved;
    return m_index.has_value();
}

void EachFileLineSampler::endFile(NumberedProcedure &procedure)
{
    const RunSteps &steps = m_context.steps;
    if (m_streamed) {
        m_streamed->endFile(procedure);
        return;
    }
    if (m_sampled) {
        procedure.run(steps.add, [&] {
            for (LineReservoir::Line &picked : *m_sampled)
                m_context.rows.addSampledLine(picked);
        });
        return;
    }
    // step runs one numbered statement: through procedure, or as it is while a saved index is on trial.
    const auto pick = [&](auto &&step) {
        if (m_context.options.count != 1 || m_context.options.repeat) {
            Draw draw;
            if (step(steps.draw, [&] { draw = drawLines(m_index->entryCount()); }))
                step(steps.add, [&] { addDrawnLines(draw); });
            return;
        }
        std::int64_t line = 0;
        if (step(steps.draw,
                 [&] { line = m_context.random.randomNumberLong(0, std::int64_t(m_index->entryCount() - 1)); }))
            step(steps.add, [&] { m_context.rows.addCountedLine(m_counter, m_file, *m_index, std::uint64_t(line)); });
    };
    const auto numbered = [&](int number, auto &&statement) { return procedure.run(number, statement); };
    // A whole shuffle of a large file is written in parts as it is located, so rows are handed over before the
    // last line was located: a saved index that misleads it is reported, not tried again.
    if (wholeShuffle()) {
        std::optional<ShuffleOrder> order;
        if (numbered(steps.draw, [&] { order = drawWholeShuffle(); }))
            numbered(steps.add, [&] { writeWholeShuffle(order ? &*order : nullptr); });
        return;
    }
    // So are many draws, the same draws, through buckets.
    if (manyDraws()) {
        std::vector<std::uint64_t> places;
        if (numbered(steps.draw, [&] { places = drawPlaces(m_index->entryCount()); })) {
            numbered(steps.add, [&] {
                CountedFiles files(m_context.rows, m_counter);
                files.add(*m_index, m_file);
                files.writePlaces(std::move(places), [&] { return m_context.pacer.keepGoing(); });
            });
        }
        return;
    }
    if (!m_fromSaved) {
        pick(numbered);
        return;
    }
    // A located read that finds other bytes than the index promised, in a file that did not change while it
    // was open, was misled by the saved index: it is dropped, the file counted afresh and the same draws made
    // again over the lines as they are. Lines are located before any row is handed over, so none was.
    const RandomSource before = m_context.random;
    int failedStep = 0;
    std::exception_ptr failure;
    try {
        pick([&](int number, auto &&statement) {
            failedStep = number;
            statement();
            return true;
        });
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!m_file->unchanged()) {
        procedure.run(failedStep, [&] { std::rethrow_exception(failure); });
        return;
    }
    m_fromSaved = false;
    if (!procedure.run(steps.add, [&] { m_index = m_cache->recount(m_counter, *m_file); }))
        return;
    m_context.random = before;
    pick(numbered);
}

EachFileLineSampler::Draw EachFileLineSampler::drawLines(std::uint64_t lines)
{
    // Each line is located once however often it was drawn; the rows go in the order drawn.
    const std::vector<std::uint64_t> places = drawPlaces(lines);
    Draw draw;
    draw.numbers = places;
    std::sort(draw.numbers.begin(), draw.numbers.end());
    draw.numbers.erase(std::unique(draw.numbers.begin(), draw.numbers.end()), draw.numbers.end());
    for (const std::uint64_t line : places)
        draw.order.push_back(
            std::size_t(std::lower_bound(draw.numbers.begin(), draw.numbers.end(), line) - draw.numbers.begin()));
    return draw;
}

void EachFileLineSampler::addDrawnLines(const Draw &draw)
{
    const std::vector<std::uint64_t> &numbers = draw.numbers;
    if (m_counter.heldLine(*m_index, 0)) {
        for (const std::size_t i : draw.order)
            m_context.rows.addCountedLine(m_counter, m_file, *m_index, numbers[i]);
        return;
    }
    // Located in the file's order, each block read once. Short lines are taken from the blocks read to locate
    // them; a long one is copied from the file when written.
    const LineCounter::Located located = m_counter.locateLines(*m_file, *m_index, numbers, HeldLineLength);
    const std::string_view held = located.held;
    for (const std::size_t i : draw.order) {
        const LineCounter::Span &span = located.spans[i];
        if (located.heldAt[i] != LineCounter::NotHeld)
            m_context.rows.addLine(held.substr(located.heldAt[i], std::size_t(span.length)), m_index->path,
                                   numbers[i] + 1);
        else
            m_context.rows.addLocatedLine(m_file, *m_index, numbers[i] + 1, span.offset, span.length);
    }
}

std::vector<std::uint64_t> EachFileLineSampler::drawPlaces(std::uint64_t lines)
{
    const std::uint64_t count = m_context.options.count;
    // With replacement: K independent draws, in the order drawn.
    if (m_context.options.repeat) {
        std::vector<std::uint64_t> drawn(static_cast<std::size_t>(count));
        for (std::uint64_t &line : drawn)
            line = std::uint64_t(m_context.random.randomNumberLong(0, std::int64_t(lines) - 1));
        return drawn;
    }
    // The very draws a reservoir makes while the file streams by, so that a counted file gives the lines a
    // stream of the same text gives, in this version and the earlier ones; shuffled all the same in input order,
    // so that the next file draws as in random order.
    std::vector<std::uint64_t> places = LineReservoir(m_context.random, count, false).pickPlaces(lines);
    if (m_context.options.inOrder)
        std::sort(places.begin(), places.end());
    return places;
}

bool EachFileLineSampler::manyDraws() const
{
    const std::uint64_t lines = m_index->entryCount();
    const std::uint64_t draws = m_context.options.repeat ? m_context.options.count : std::min(m_context.options.count, lines);
    return m_context.options.count != 1 && draws > HeldWholeUpTo;
}

bool EachFileLineSampler::wholeShuffle() const
{
    const std::uint64_t lines = m_index->entryCount();
    return !m_context.options.repeat && m_context.options.count >= lines && lines > HeldWholeUpTo;
}

std::optional<ShuffleOrder> EachFileLineSampler::drawWholeShuffle()
{
    // In input order every line is written as it stands; the draws that picked them decide nothing more.
    if (m_context.options.inOrder)
        return std::nullopt;
    const std::uint64_t lines = m_index->entryCount();
    LineReservoir(m_context.random, m_context.options.count, false).takeAllPlaces(lines);
    return ShuffleOrder(m_context.random, lines);
}

void EachFileLineSampler::writeWholeShuffle(ShuffleOrder *order)
{
    CountedFiles files(m_context.rows, m_counter);
    files.add(*m_index, m_file);
    if (order) {
        files.writeEveryLine(*order, [&] { return m_context.pacer.keepGoing(); });
        return;
    }
    files.writeInParts(files.lines(), [](std::uint64_t i) { return i; }, [&] { return m_context.pacer.keepGoing(); });
}
