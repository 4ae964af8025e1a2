#include "run/extractionrun.h"

#include "core/numberedprocedure.h"
#include "samplers/allfileslinesampler.h"
#include "samplers/dealsampler.h"
#include "samplers/eachfilelinesampler.h"
#include "input/inputfile.h"
#include "samplers/keyedlinesampler.h"
#include "samplers/pickedrows.h"
#include "samplers/pooledlinesampler.h"
#include "samplers/rowsink.h"
#include "samplers/wordsampler.h"
#include "filelist/filelist.h"

namespace {

// The mode's sampler: the one place a new way of picking joins the run.
std::unique_ptr<Sampler> makeSampler(ExtractMode mode, const SamplerContext &context)
{
    const bool lineMode = mode == ExtractMode::LineFromEachFile || mode == ExtractMode::LineFromAllFiles;
    if (context.options.deal && lineMode)
        return std::make_unique<DealSampler>(
            context, mode == ExtractMode::LineFromEachFile ? DealSampler::Unit::EachFile : DealSampler::Unit::AllFiles);
    switch (mode) {
    case ExtractMode::LineFromEachFile:
        if (context.options.probability > 0 || context.options.header)
            return std::make_unique<KeyedLineSampler>(context, KeyedLineSampler::Unit::EachFile);
        return std::make_unique<EachFileLineSampler>(context);
    case ExtractMode::LineFromAllFiles:
        if (context.options.drawsOtherKinds())
            return std::make_unique<KeyedLineSampler>(context, KeyedLineSampler::Unit::AllFiles);
        if (context.options.drawsAsTheWindow())
            return std::make_unique<PooledLineSampler>(context);
        return std::make_unique<AllFilesLineSampler>(context);
    case ExtractMode::WordFromEachFile:
        return std::make_unique<WordSampler>(context, WordSampler::Unit::EachFile);
    case ExtractMode::WordFromAllFiles:
        break;
    }
    return std::make_unique<WordSampler>(context, WordSampler::Unit::AllFiles);
}

} // namespace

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
    // However the run ends, a failure that breaks it off must not leave Start refusing for good.
    struct EndOfRun
    {
        ExtractionRun &run;
        ~EndOfRun()
        {
            run.m_pacer.end();
            run.m_running = false;
        }
    } endOfRun{*this};
    m_running = true;
    NumberedProcedure procedure(m_report, m_location);
    m_pacer.begin(std::move(pass), files.count());
    PickedRows picked(rows, options.withSource, outcome);
    procedure.run(RunSteps::ClearRows, [&] { picked.clear(); });
    // No mode (the window with no option selected): the rows are emptied and nothing is read.
    if (!options.mode)
        return outcome;
    const SamplerContext context{random,    options,     picked,  m_pacer, RunSteps::of(*options.mode),
                                 &m_report, &m_location, &outcome};
    const std::unique_ptr<Sampler> sampler = makeSampler(*options.mode, context);
    takeFiles(files, *sampler, options, procedure, outcome);
    if (!m_pacer.stopRequested())
        sampler->endRun(procedure);
    return outcome;
}

void ExtractionRun::takeFiles(FileList &files, Sampler &sampler, const PickOptions &options,
                              NumberedProcedure &procedure, RunOutcome &outcome)
{
    const RunSteps steps = RunSteps::of(*options.mode);
    // Rows added to the list meanwhile are not this run's; rows removed meanwhile fail their look-up.
    const int count = files.count();
    for (int i = 1; i <= count; ++i) {
        procedure.run(steps.pass, [&] { m_pacer.startFile(); });
        if (m_pacer.stopRequested())
            break;
        // A file that cannot be looked up or read contributes nothing, and nothing of an earlier file is reused
        // for it: its one failure is reported and the run goes on with the next file.
        if (!takeFile(files, i, sampler, options, procedure, outcome)) {
            ++outcome.filesFailed;
            continue;
        }
        if (m_pacer.stopRequested())
            break;
        const int failuresBefore = procedure.failures();
        sampler.endFile(procedure);
        if (procedure.failures() > failuresBefore)
            ++outcome.filesFailed;
    }
}

bool ExtractionRun::takeFile(FileList &files, int i, Sampler &sampler, const PickOptions &options,
                             NumberedProcedure &procedure, RunOutcome &outcome)
{
    const RunSteps steps = RunSteps::of(*options.mode);
    std::string path;
    if (!procedure.run(steps.lookUp, [&] { path = files.textAt(i); }))
        return false;
    const ReadProgress progress = [this](std::size_t bytes) { return m_pacer.keepGoing(bytes); };
    return procedure.run(steps.read, [&] {
        if (sampler.takeUnopened(path)) {
            ++outcome.filesRead;
            return;
        }
        const auto file = std::make_shared<InputFile>(path, options.acceptStreams ? InputFile::Accept::Streams
                                                                                  : InputFile::Accept::RegularFiles);
        if (sampler.read(file, path, progress))
            ++outcome.filesRead;
    });
}
