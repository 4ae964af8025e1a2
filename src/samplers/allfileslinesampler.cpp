/*
 * Draws lines from every listed file through one shared LineReservoir. read feeds each file in
 * turn. endRun, after the last file, hands the picks to the rows in random order, or sorted back
 * into input order when inOrder is set.
 */
#include "samplers/allfileslinesampler.h"

#include "core/numberedprocedure.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"

AllFilesLineSampler::AllFilesLineSampler(const SamplerContext &context)
    : m_context(context), m_reservoir(context.random, context.options.count, context.options.skipEmpty)
{
}

bool AllFilesLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &,
                               const ReadProgress &progress)
{
    m_reservoir.feed(*file, progress);
    // A false result means the reservoir has stopped feeding.
    return !m_reservoir.stopped();
}

void AllFilesLineSampler::endRun(NumberedProcedure &procedure)
{
    procedure.run(m_context.steps.add, [&] {
        std::vector<LineReservoir::Line> picked = m_reservoir.takeInRandomOrder();
        if (m_context.options.inOrder)
            LineReservoir::sortInInputOrder(picked);
        for (LineReservoir::Line &line : picked)
            m_context.rows.addSampledLine(line);
    });
}
