/*
 * Samples lines one file at a time. read() leaves its result either in m_sampled or in m_index,
 * along with m_places when several picks were drawn from the count. endFile() turns that result
 * into rows, so it must follow a read that returned true. A stream the cache can answer goes to
 * GzipPicker. Streams and most runs that do not draw as the window go through a reservoir in one
 * pass. Any other file is counted.
 */
#include "extract/eachfilelinesampler.h"

#include "core/numberedprocedure.h"
#include "extract/gzippicker.h"
#include "extract/inputfile.h"
#include "extract/pickedrows.h"
#include "extract/pickoptions.h"
#include "extract/randomsource.h"
#include "extract/userfolders.h"

EachFileLineSampler::EachFileLineSampler(const SamplerContext &context) : m_context(context)
{
    if (context.options.useIndex)
        m_cache = std::make_unique<LineIndexCache>(UserFolders::cacheFolder());
}

bool EachFileLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &,
                               const ReadProgress &progress)
{
    // Nothing of an earlier file is reused for this one, whatever happens to it.
    m_file = file;
    m_index.reset();
    m_sampled.reset();
    m_places.reset();
    const PickOptions &options = m_context.options;
    // Several picks from a file whose lines are counted already are the reservoir's picks, found by its draws
    // alone: only the picked lines are read.
    const bool countedPicks = options.count > 1 && !options.skipEmpty && m_cache;
    // GzipPicker works from the cache and the file's path; when it gives nothing, the file falls
    // through to the reservoir below.
    if (file->sequential() && !options.skipEmpty && m_cache) {
        m_sampled = GzipPicker::pick(*m_cache, m_context.random, file->path(), options.count, progress);
        if (m_sampled)
            return true;
    }
    if (file->sequential() || (!options.drawsAsTheWindow() && !countedPicks)) {
        LineReservoir reservoir(m_context.random, options.count, options.skipEmpty);
        reservoir.feed(*file, progress);
        if (reservoir.stopped())
            return false;
        m_sampled = reservoir.takeInRandomOrder();
        return true;
    }
    // Files below SmallestSaved are counted without the cache; the read fails when no index comes
    // back.
    const bool saved = m_cache && file->identity().size >= SmallestSaved;
    m_index = saved ? m_cache->count(m_counter, *file, progress) : m_counter.count(*file, progress);
    // The places come from a reservoir that skips nothing and is fed only the entry count.
    if (m_index && countedPicks)
        m_places = LineReservoir(m_context.random, options.count, false).pickPlaces(m_index->entryCount());
    return m_index.has_value();
}

void EachFileLineSampler::endFile(NumberedProcedure &procedure)
{
    const RunSteps &steps = m_context.steps;
    if (m_sampled) {
        procedure.run(steps.add, [&] {
            for (LineReservoir::Line &picked : *m_sampled)
                m_context.rows.addSampledLine(picked);
        });
        return;
    }
    if (m_places) {
        procedure.run(steps.add, [&] {
            for (const std::uint64_t line : *m_places)
                m_context.rows.addCountedLine(m_counter, m_file, *m_index, line);
        });
        return;
    }
    // One line is drawn uniformly among the counted entries: with 10 entries, from 0 to 9.
    std::int64_t line = 0;
    if (!procedure.run(steps.draw,
                       [&] { line = m_context.random.randomNumberLong(0, std::int64_t(m_index->entryCount() - 1)); }))
        return;
    procedure.run(steps.add, [&] { m_context.rows.addCountedLine(m_counter, m_file, *m_index, std::uint64_t(line)); });
}
