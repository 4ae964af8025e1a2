#pragma once

#include "partial/partialoutcome.h"
#include "samplers/pickoptions.h"
#include "samplers/runoutcome.h"
#include "samplers/runpacer.h"
#include "samplers/wordsampler.h"

#include <memory>
#include <string>
#include <vector>

class ErrorReport;
class FileList;
class NumberedProcedure;
class PartialLineSink;
class RandomSource;
struct PartialOptions;
class RowSink;
struct RunSteps;
class Sampler;

// The extraction run behind "Start Extracting Line Or Word" and kestrand-pick: inputs -> units -> a sampler per
// mode -> a row sink. One loop takes the listed files in order, opens each once (a file, a stream or compressed
// text: InputFile) and hands it to the mode's sampler, which draws from its units while the bytes go by and hands
// its rows to the sink. A draw for a distributed sample (a partition of it, or a range of a split) goes through the
// same loop into a partial sample instead of rows. Memory does not grow with the files' size. The run knows nothing
// of a window: its caller hears how far it got through the pass it hands over, may ask it to stop during one, and
// shows what the outcome says.
class ExtractionRun
{
public:
    // location is the place the error report names for the run's failures: the caller's.
    ExtractionRun(ErrorReport &report, std::string location);
    ~ExtractionRun();

    // Runs options.mode over the listed files into rows. A start while a run is going (from one of its passes)
    // changes nothing and gives an empty outcome.
    RunOutcome start(FileList &files, RowSink &rows, const PickOptions &options, RandomSource &random,
                     RunPacer::Pass pass = {});
    // Draws one partition of a distributed sample over the listed files (line-all): with a split, only the lines
    // that start in its byte range of the files taken together. Files a split cannot cut refuse the whole run.
    // With lines, the kept lines go there as the draw gives them up, and the outcome's sample holds none.
    PartialOutcome drawPartial(FileList &files, const PartialOptions &options, RandomSource &random,
                               RunPacer::Pass pass = {}, PartialLineSink *lines = nullptr);
    bool running() const { return m_running; }
    // Asked during one of the run's passes: the run ends at its next step, keeping the rows it added so far.
    void requestStop() { m_pacer.requestStop(); }
    bool stopRequested() const { return m_pacer.stopRequested(); }
    // The run's passes and its progress.
    RunPacer &pacer() { return m_pacer; }

    // The pooled word mode hands its rows over in parts of this many, a pass due between them.
    static constexpr std::size_t RowsPerHandover = WordSampler::RowsPerHandover;

private:
    // The run is going while one of these lives; it ends the run however the run ends.
    class Going;
    // The listed paths in list order; a path that cannot be looked up (reported) is empty.
    std::vector<std::string> listedPaths(FileList &files, const RunSteps &steps, NumberedProcedure &procedure);
    // The one loop over the listed files, its failures reported as steps; acceptStreams: "-", FIFOs and terminals
    // are read as streams.
    void takeFiles(FileList &files, Sampler &sampler, const RunSteps &steps, bool acceptStreams,
                   NumberedProcedure &procedure, RunOutcome &outcome);
    // Opens and reads the listed file at row i; false when it failed (and was reported).
    bool takeFile(FileList &files, int i, Sampler &sampler, const RunSteps &steps, bool acceptStreams,
                  NumberedProcedure &procedure, RunOutcome &outcome);

    ErrorReport &m_report;
    std::string m_location;
    bool m_running = false;
    RunPacer m_pacer;
};
