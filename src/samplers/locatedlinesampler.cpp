#include "samplers/locatedlinesampler.h"

#include "core/errorreport.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "draw/repeatdraws.h"
#include "draw/shuffleorder.h"
#include "input/inputfile.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"
#include "samplers/runindexcache.h"
#include "samplers/runpacer.h"

#include <algorithm>

namespace {
// Files kept open from counting to writing; the others are opened again by their paths.
constexpr std::size_t KeptOpen = 256;
// Endless draws start with a small part, so the first rows come at once.
constexpr std::size_t FirstPart = 256;
} // namespace

LocatedLineSampler::LocatedLineSampler(const SamplerContext &context, std::uint64_t streamedPicks)
    : m_context(context), m_files(context.rows, m_counter)
{
    const PickOptions &options = context.options;
    m_cache = RunIndexCache::open(context);
    if (!options.repeat && options.count <= streamedPicks)
        m_reservoir.emplace(context.random, options.count, false);
}

bool LocatedLineSampler::serves(const PickOptions &options)
{
    return options.useIndex && !options.skipEmpty && !options.header && options.probability <= 0 &&
           !options.deal && options.field.kind == FieldPick::Kind::None && options.percentBillionths < 0 &&
           (options.repeat || options.count != 1);
}

bool LocatedLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &,
                              const ReadProgress &progress)
{
    if (m_context.options.count == 0)
        return true;
    if (file->sequential()) {
        if (!m_reservoir)
            return readSpilled(*file, progress);
        m_reservoir->feed(*file, progress);
        return !m_reservoir->stopped();
    }
    const std::optional<LineIndex> index =
        m_cache ? m_cache->count(m_counter, *file, progress) : m_counter.count(*file, progress);
    if (!index)
        return false;
    std::shared_ptr<InputFile> kept;
    if (m_kept < KeptOpen) {
        kept = file;
        ++m_kept;
    }
    const std::size_t source = m_files.add(*index, std::move(kept));
    if (m_reservoir)
        m_reservoir->passCounted(index->entryCount(), source);
    return true;
}

bool LocatedLineSampler::readSpilled(InputFile &file, const ReadProgress &progress)
{
    std::shared_ptr<InputFile> copy = CountedFiles::copyStream(file, progress);
    if (!copy)
        return false;
    // The copy's lines are the stream's: it is counted as read, never saved, and kept open until written.
    const LineIndex index = m_counter.count(*copy);
    m_files.add(index, std::move(copy));
    return true;
}

void LocatedLineSampler::endRun(NumberedProcedure &procedure)
{
    if (m_context.options.count == 0)
        return;
    procedure.run(m_context.steps.add, [&] {
        if (m_context.options.repeat)
            writeRepeats();
        else if (m_reservoir)
            writeReservoir();
        else
            writePicks();
    });
}

void LocatedLineSampler::writePicks()
{
    const std::uint64_t lines = m_files.lines();
    if (lines == 0)
        return;
    const PickOptions &options = m_context.options;
    LineReservoir draws(m_context.random, options.count, false);
    if (options.count < lines) {
        std::vector<std::uint64_t> places = draws.pickPlaces(lines);
        // In input order each part of the places lies in a stretch of its own, so the parts read the files once.
        if (options.inOrder) {
            std::sort(places.begin(), places.end());
            m_files.writeInParts(places.size(), [&](std::uint64_t i) { return places[std::size_t(i)]; },
                                 [&] { return m_context.pacer.keepGoing(); });
            return;
        }
        m_files.writePlaces(std::move(places), [&] { return m_context.pacer.keepGoing(); });
        return;
    }
    // Every line: in input order as the files stand, or in the order the reservoir's shuffle would give them.
    if (options.inOrder) {
        m_files.writeInParts(lines, [](std::uint64_t i) { return i; }, [&] { return m_context.pacer.keepGoing(); });
        return;
    }
    draws.takeAllPlaces(lines);
    ShuffleOrder order(m_context.random, lines);
    m_files.writeEveryLine(order, [&] { return m_context.pacer.keepGoing(); });
}

void LocatedLineSampler::writeReservoir()
{
    std::vector<LineReservoir::Line> picked = m_reservoir->takeInRandomOrder();
    if (m_context.options.inOrder)
        LineReservoir::sortInInputOrder(picked);
    const std::size_t part = m_files.partSize();
    std::vector<std::uint64_t> places;
    for (std::size_t done = 0; done < picked.size();) {
        const std::size_t end = std::min(picked.size(), done + part);
        places.clear();
        for (std::size_t i = done; i < end; ++i)
            if (picked[i].source != LineReservoir::NotCounted)
                places.push_back(m_files.placeOf(picked[i].source, picked[i].number - 1));
        m_files.locate(places);
        std::size_t located = 0;
        for (std::size_t i = done; i < end; ++i) {
            if (picked[i].source != LineReservoir::NotCounted)
                m_files.write(located++);
            else
                m_context.rows.addSampledLine(picked[i]);
        }
        done = end;
        if (!m_context.pacer.keepGoing())
            return;
    }
}

void LocatedLineSampler::writeRepeats()
{
    const std::uint64_t lines = m_files.lines();
    if (lines == 0)
        return;
    const PickOptions &options = m_context.options;
    const auto draw = [&] { return std::uint64_t(m_context.random.randomNumberLong(0, std::int64_t(lines) - 1)); };
    // K draws are the ones the one-line reservoirs make while every line streams by, so that a seeded run writes
    // what it wrote when it read the files through; they are written in the reservoirs' order.
    if (options.count != PickOptions::All) {
        m_files.writePlaces(RepeatDraws(m_context.random, options.count).drawPlaces(lines),
                            [&] { return m_context.pacer.keepGoing(); });
        return;
    }
    // Without end, until the run is stopped or the output closes, each draw out of every line as a read through
    // draws it; the parts grow to their size.
    const std::size_t part = m_files.partSize();
    std::vector<std::uint64_t> places;
    for (std::size_t size = std::min(FirstPart, part);; size = std::min(size * 2, part)) {
        places.resize(size);
        for (std::uint64_t &place : places)
            place = draw();
        m_files.writeAll(places);
        if (!m_context.pacer.keepGoing())
            return;
    }
}
