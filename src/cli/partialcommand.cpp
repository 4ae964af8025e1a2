#include "cli/partialcommand.h"

#include "cli/sampleoutput.h"
#include "cli/stderrerrorreport.h"
#include "draw/randomsource.h"
#include "filelist/filelist.h"
#include "partial/partialoptions.h"
#include "partial/partialoutcome.h"
#include "run/extractionrun.h"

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

PartialCommand::PartialCommand(const PartialRequest &request) : m_request(request) {}

PartialOptions PartialCommand::drawOptions() const
{
    PartialOptions options;
    if (m_request.splitParts != 0) {
        options.splitPart = *m_request.splitPart;
        options.splitParts = m_request.splitParts;
    }
    options.partition = m_request.partition;
    options.count = m_request.count;
    options.probability = m_request.probability;
    options.probabilityValue = m_request.probabilityValue;
    options.skipEmpty = m_request.skipEmpty;
    options.withSource = m_request.withSource;
    options.header = m_request.header;
    options.numberLines = !m_request.partial;
    return options;
}

int PartialCommand::run(FileList &files)
{
    StderrErrorReport report("kestrand-pick: ");
    RandomSource random = m_request.seed ? RandomSource::seeded(m_request.partitionSeed()) : RandomSource();
    ExtractionRun run(report, "in kestrand-pick ");
    const PartialOutcome outcome = run.drawPartial(files, drawOptions(), random);
    if (outcome.run.noFiles) {
        SampleOutput::printError("no files to read");
        return 2;
    }
    if (outcome.refusal) {
        SampleOutput::printError(refusalText(*outcome.refusal));
        return 2;
    }
    // Nothing could be read, or the lines could not be numbered: an existing output keeps what it holds. A range
    // that owns no line still writes its (empty) partial, which the merge expects.
    if ((outcome.run.filesRead == 0 && report.reports() > 0) || !outcome.sample)
        return 1;
    SampleOutput output(m_request);
    const int status = m_request.partial ? output.writePartial(*outcome.sample) : output.writeRows(*outcome.sample);
    return status != 0 ? status : report.reports() > 0 ? 1 : 0;
}
