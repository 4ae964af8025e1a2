#include "extract/eachfilelinesampler.h"

#include "core/numberedprocedure.h"
#include "extract/inputfile.h"
#include "extract/pickedrows.h"
#include "extract/pickoptions.h"
#include "extract/randomsource.h"

bool EachFileLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &,
                               const ReadProgress &progress)
{
    // Nothing of an earlier file is reused for this one, whatever happens to it.
    m_file = file;
    m_index.reset();
    m_sampled.reset();
    if (file->sequential() || !m_context.options.drawsAsTheWindow()) {
        LineReservoir reservoir(m_context.random, m_context.options.count, m_context.options.skipEmpty);
        reservoir.feed(*file, progress);
        if (reservoir.stopped())
            return false;
        m_sampled = reservoir.takeInRandomOrder();
        return true;
    }
    m_index = m_counter.count(*file, progress);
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
    std::int64_t line = 0;
    if (!procedure.run(steps.draw,
                       [&] { line = m_context.random.randomNumberLong(0, std::int64_t(m_index->entryCount() - 1)); }))
        return;
    procedure.run(steps.add, [&] { m_context.rows.addCountedLine(m_counter, m_file, *m_index, std::uint64_t(line)); });
}
