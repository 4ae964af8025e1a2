#include "cli/partialcommand.h"

#include "cli/commandoptions.h"
#include "cli/sampleoutput.h"
#include "cli/stderrerrorreport.h"
#include "draw/randomsource.h"
#include "filelist/filelist.h"
#include "partial/partiallinesink.h"
#include "partial/partialoptions.h"
#include "partial/partialoutcome.h"
#include "run/extractionrun.h"

#include <cstdint>

namespace {

std::string refusalText(const SplitInputs::Refusal &refusal)
{
    switch (refusal.why) {
    case SplitInputs::Refusal::StandardInput:
        return "--split cannot cut standard input: only plain files can be split";
    case SplitInputs::Refusal::NotPlain:
        return "--split cannot cut " + refusal.path + ": it is not a plain file (a stream, a device or a folder)";
    case SplitInputs::Refusal::Compressed:
        break;
    }
    return "--split cannot cut " + refusal.path + ": it is compressed; give it to a run without --split";
}

} // namespace

class PartialCommand::Lines : public PartialLineSink
{
public:
    Lines(SampleOutput &output, StderrErrorReport &report, int reportsBefore)
        : m_output(output), m_report(report), m_reportsBefore(reportsBefore)
    {
    }

    bool begin(const PartialSample &sample, const RunOutcome &run) override
    {
        // Nothing could be read: an existing output keeps what it holds. A range that owns no line still writes
        // its (empty) partial, which the merge expects.
        if (run.filesRead == 0 && m_report.reports() > m_reportsBefore)
            return false;
        m_output.beginPartial(sample);
        m_began = true;
        return true;
    }
    void take(PartialSample::Line &line) override { m_output.writePartialLine(line); }
    bool began() const { return m_began; }

private:
    SampleOutput &m_output;
    StderrErrorReport &m_report;
    int m_reportsBefore = 0;
    bool m_began = false;
};

PartialCommand::PartialCommand(const CommandOptions &options, StderrErrorReport &report)
    : m_options(options), m_report(report)
{
}

PartialOptions PartialCommand::drawOptions() const
{
    PartialOptions options;
    const PartialRequest &request = m_options.partial;
    if (request.splitParts != 0) {
        options.splitPart = *request.splitPart;
        options.splitParts = request.splitParts;
    }
    options.partition = request.partition;
    options.count = m_options.pick.count;
    options.probability = m_options.probabilityText;
    options.probabilityValue = m_options.pick.probability;
    options.skipEmpty = m_options.pick.skipEmpty;
    options.withSource = m_options.pick.withSource;
    options.header = m_options.pick.header;
    options.numberLines = !request.partial;
    options.field = m_options.pick.field;
    return options;
}

CommandResult PartialCommand::run(FileList &files, OutputSink &output)
{
    const int reportsBefore = m_report.reports();
    RandomSource random =
        m_options.seed ? RandomSource::seeded(m_options.partial.partitionSeed(*m_options.seed)) : RandomSource();
    // Standard error shows no procedure names: the run's reports name none.
    ExtractionRun run(m_report, {});
    PartialOptions options = drawOptions();
    // The lines' keys by a field: with a seed, a split's ranges share it, so that a line has the same key
    // however the input is cut; a named partition draws from its own; else a random one.
    if (m_options.seed && m_options.partial.splitParts != 0)
        options.lineKeySeed = *m_options.seed;
    else if (m_options.seed)
        options.lineKeySeed = m_options.partial.partitionSeed(*m_options.seed);
    else
        options.lineKeySeed = std::uint64_t(random.randomNumberLong(0, 0xffffffff)) << 32 |
                              std::uint64_t(random.randomNumberLong(0, 0xffffffff));
    SampleOutput sampleOutput(m_options, output, m_report);
    if (m_options.partial.partial) {
        // The partial is written as the draw gives up its lines, never held whole.
        Lines lines(sampleOutput, m_report, reportsBefore);
        const PartialOutcome outcome = run.drawPartial(files, options, random, {}, &lines);
        if (outcome.refusal)
            return CommandResult::refusedAsUsage({refusalText(*outcome.refusal)});
        // Nothing was wanted, or the lines could not all be handed over (reported): the output is dropped.
        if (!lines.began() || !outcome.sample)
            return CommandResult::abandoned();
        sampleOutput.endPartial();
        return {};
    }
    const PartialOutcome outcome = run.drawPartial(files, options, random);
    if (outcome.refusal)
        return CommandResult::refusedAsUsage({refusalText(*outcome.refusal)});
    // Nothing could be read, or the lines could not be numbered: an existing output keeps what it holds. A range
    // that owns no line still writes its rows (the header alone).
    if ((outcome.run.filesRead == 0 && m_report.reports() > reportsBefore) || !outcome.sample)
        return CommandResult::abandoned();
    sampleOutput.writeRows(*outcome.sample);
    return {};
}
