/*
 * Runs one extraction pass over the file list. start picks a sampler for the chosen mode, and
 * drawPartial samples with line-all's statement numbers. Both refuse while a run is going and
 * report only noFiles on an empty list. Both rely on the Going guard to end the pacer and clear
 * the running flag however they leave. For each file, takeFiles starts the pacer's file, asks
 * wantsFile, then looks up and reads the file through takeFile before endFile, counting each file
 * that fails.
 */
#include "run/extractionrun.h"

#include "core/numberedprocedure.h"
#include "filelist/filelist.h"
#include "input/inputfile.h"
#include "partial/partialoptions.h"
#include "partial/partialsampler.h"
#include "partial/splitinputs.h"
#include "samplers/allfileslinesampler.h"
#include "samplers/dealsampler.h"
#include "samplers/eachfilelinesampler.h"
#include "samplers/fractionlinesampler.h"
#include "samplers/groupedlinesampler.h"
#include "samplers/keyedlinesampler.h"
#include "samplers/keyhashsampler.h"
#include "samplers/locatedlinesampler.h"
#include "samplers/pickedrows.h"
#include "samplers/pooledlinesampler.h"
#include "samplers/rowsink.h"
#include "samplers/weightedlinesampler.h"
#include "samplers/wordsampler.h"

namespace {

// The line modes' samplers by a field of each line, and by a percentage of the lines; null for the other kinds.
std::unique_ptr<Sampler> makeFieldSampler(bool eachFile, const SamplerContext &context)
{
    using FieldUnit = FieldLineSampler::Unit;
    const FieldUnit unit = eachFile ? FieldUnit::EachFile : FieldUnit::AllFiles;
    // A field pick wins over a percentage: the percentage is checked only when the field kind is
    // None.
    switch (context.options.field.kind) {
    case FieldPick::Kind::GroupBy:
        return std::make_unique<GroupedLineSampler>(context, unit);
    case FieldPick::Kind::Weight:
        return std::make_unique<WeightedLineSampler>(context, unit);
    case FieldPick::Kind::Key:
        return std::make_unique<KeyHashSampler>(context, unit);
    case FieldPick::Kind::None:
        break;
    }
    // Zero counts as a percentage here; only a negative value leaves the fraction sampler out.
    if (context.options.percentBillionths >= 0)
        return std::make_unique<FractionLineSampler>(context, eachFile ? FractionLineSampler::Unit::EachFile
                                                                       : FractionLineSampler::Unit::AllFiles);
    // Null tells makeSampler to go on to its other choices.
    return nullptr;
}

// The mode's sampler: the one place a new way of picking joins the run.
std::unique_ptr<Sampler> makeSampler(ExtractMode mode, const SamplerContext &context)
{
    // For the two line modes, field or percentage samplers come first, then dealing, then the
    // mode's own choices below.
    const bool lineMode = mode == ExtractMode::LineFromEachFile || mode == ExtractMode::LineFromAllFiles;
    if (lineMode)
        if (std::unique_ptr<Sampler> sampler = makeFieldSampler(mode == ExtractMode::LineFromEachFile, context))
            return sampler;
    if (context.options.deal && lineMode)
        return std::make_unique<DealSampler>(
            context, mode == ExtractMode::LineFromEachFile ? DealSampler::Unit::EachFile : DealSampler::Unit::AllFiles);
    switch (mode) {
    case ExtractMode::LineFromEachFile:
        // A probability above zero or a header turns the each-file pick into the keyed sampler.
        if (context.options.probability > 0 || context.options.header)
            return std::make_unique<KeyedLineSampler>(context, KeyedLineSampler::Unit::EachFile);
        return std::make_unique<EachFileLineSampler>(context);
    case ExtractMode::LineFromAllFiles:
        if (LocatedLineSampler::serves(context.options))
            return std::make_unique<LocatedLineSampler>(context);
        if (context.options.drawsOtherKinds())
            return std::make_unique<KeyedLineSampler>(context, KeyedLineSampler::Unit::AllFiles);
        if (context.options.drawsAsTheWindow())
            return std::make_unique<PooledLineSampler>(context);
        return std::make_unique<AllFilesLineSampler>(context);
    case ExtractMode::WordFromEachFile:
        return std::make_unique<WordSampler>(context, WordSampler::Unit::EachFile);
    // Word from all files falls out of the switch to the final return, which also catches any mode
    // value the switch does not name.
    case ExtractMode::WordFromAllFiles:
        break;
    }
    return std::make_unique<WordSampler>(context, WordSampler::Unit::AllFiles);
}

} // namespace

class ExtractionRun::Going
{
public:
    explicit Going(ExtractionRun &run) : m_run(run) { m_run.m_running = true; }
    // However the run ends, a failure that breaks it off must not leave Start refusing for good.
    ~Going()
    {
        // Runs on every early return after begin too, such as no mode or a split refusal.
        m_run.m_pacer.end();
        m_run.m_running = false;
    }
    Going(const Going &) = delete;
    Going &operator=(const Going &) = delete;

private:
    ExtractionRun &m_run;
};

ExtractionRun::ExtractionRun(ErrorReport &report, std::string location)
    : m_report(report), m_location(std::move(location))
{
}

ExtractionRun::~ExtractionRun() = default;

RunOutcome ExtractionRun::start(FileList &files, RowSink &rows, const PickOptions &options, RandomSource &random,
                                RunPacer::Pass pass)
{
    // A click during a running run's pass changes nothing.
    if (m_running)
        return {};
    RunOutcome outcome;
    if (files.count() == 0) {
        outcome.noFiles = true;
        return outcome;
    }
    // Constructed only after the empty-list check, so a run with no files never marks itself
    // running or begins the pacer.
    const Going going(*this);
    NumberedProcedure procedure(m_report, m_location);
    m_pacer.begin(std::move(pass), files.count());
    PickedRows picked(rows, options.withSource, outcome);
    procedure.run(RunSteps::ClearRows, [&] { picked.clear(); });
    // No mode (the window with no option selected): the rows are emptied and nothing is read.
    if (!options.mode)
        return outcome;
    // Everything a sampler shares with the run: random source, options, picked rows, pacer, the
    // mode's statement numbers, and the report, location and outcome by pointer.
    const SamplerContext context{random,    options,     picked,  m_pacer, RunSteps::of(*options.mode),
                                 &m_report, &m_location, &outcome};
    const std::unique_ptr<Sampler> sampler = makeSampler(*options.mode, context);
    takeFiles(files, *sampler, context.steps, options.acceptStreams, procedure, outcome);
    // endRun is skipped when the pass was stopped, and the outcome is returned as it stood.
    if (!m_pacer.stopRequested())
        sampler->endRun(procedure);
    return outcome;
}

PartialOutcome ExtractionRun::drawPartial(FileList &files, const PartialOptions &options, RandomSource &random,
                                          RunPacer::Pass pass, PartialLineSink *lines)
{
    if (m_running)
        return {};
    PartialOutcome outcome;
    if (files.count() == 0) {
        outcome.run.noFiles = true;
        return outcome;
    }
    const Going going(*this);
    NumberedProcedure procedure(m_report, m_location);
    m_pacer.begin(std::move(pass), files.count());
    // The partials' draw is line-all's, and reads streams as they come (standard input too) unless split.
    const RunSteps steps = RunSteps::of(ExtractMode::LineFromAllFiles);
    std::optional<SplitInputs> split;
    // With splitParts set, every path is looked up first so SplitInputs sees the whole list; a
    // refusal returns before any file is read.
    if (options.splitParts != 0) {
        split.emplace(listedPaths(files, steps, procedure), procedure, steps.read);
        if (split->refusal()) {
            outcome.refusal = split->refusal();
            return outcome;
        }
    }
    PartialSampler sampler(random, options, split ? &*split : nullptr, steps);
    // Streams are always accepted here, whereas start follows options.acceptStreams.
    takeFiles(files, sampler, steps, true, procedure, outcome.run);
    if (m_pacer.stopRequested())
        return outcome;
    if (lines)
        sampler.endRun(procedure, *lines, outcome.run);
    else
        sampler.endRun(procedure);
    outcome.sample = sampler.takeSample();
    return outcome;
}

std::vector<std::string> ExtractionRun::listedPaths(FileList &files, const RunSteps &steps,
                                                    NumberedProcedure &procedure)
{
    // A path whose look-up fails stays an empty string in its slot, so there is still one entry
    // per listed file.
    std::vector<std::string> paths(std::size_t(files.count()));
    for (std::size_t i = 0; i < paths.size(); ++i)
        procedure.run(steps.lookUp, [&] { paths[i] = files.textAt(int(i) + 1); });
    return paths;
}

void ExtractionRun::takeFiles(FileList &files, Sampler &sampler, const RunSteps &steps, bool acceptStreams,
                              NumberedProcedure &procedure, RunOutcome &outcome)
{
    // Rows added to the list meanwhile are not this run's; rows removed meanwhile fail their look-up.
    const int count = files.count();
    for (int i = 1; i <= count; ++i) {
        // The pass step runs before each file, and a stop asked for there ends the loop before the
        // file is looked up.
        procedure.run(steps.pass, [&] { m_pacer.startFile(); });
        if (m_pacer.stopRequested())
            break;
        // wantsFile takes a 0-based index, while the list is 1-based.
        if (!sampler.wantsFile(std::size_t(i - 1)))
            continue;
        // A file that cannot be looked up or read contributes nothing, and nothing of an earlier file is reused
        // for it: its one failure is reported and the run goes on with the next file.
        if (!takeFile(files, i, sampler, steps, acceptStreams, procedure, outcome)) {
            // A failed look-up or read counts once and skips endFile.
            ++outcome.filesFailed;
            continue;
        }
        // A stop during the read skips endFile for the file just read.
        if (m_pacer.stopRequested())
            break;
        // Comparing the procedure's failure count before and after endFile tells whether it
        // reported a failure for this file.
        const int failuresBefore = procedure.failures();
        sampler.endFile(procedure);
        if (procedure.failures() > failuresBefore)
            ++outcome.filesFailed;
    }
}

bool ExtractionRun::takeFile(FileList &files, int i, Sampler &sampler, const RunSteps &steps, bool acceptStreams,
                             NumberedProcedure &procedure, RunOutcome &outcome)
{
    std::string path;
    // The procedure has already reported a failed look-up, so takeFile only returns false.
    if (!procedure.run(steps.lookUp, [&] { path = files.textAt(i); }))
        return false;
    // The read reports byte counts through this callback, and the pacer's answer decides whether
    // it keeps going.
    const ReadProgress progress = [this](std::size_t bytes) { return m_pacer.keepGoing(bytes); };
    return procedure.run(steps.read, [&] {
        // A sampler that takes the path unopened counts as read without an InputFile being made.
        if (sampler.takeUnopened(path)) {
            ++outcome.filesRead;
            return;
        }
        const auto file = std::make_shared<InputFile>(path, acceptStreams ? InputFile::Accept::Streams
                                                                          : InputFile::Accept::RegularFiles);
        // A read that returns false is not counted as read, yet the statement itself still
        // succeeds, so it is not a failure either.
        if (sampler.read(file, path, progress))
            ++outcome.filesRead;
    });
}
