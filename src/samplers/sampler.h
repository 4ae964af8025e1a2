#pragma once

#include "input/readprogress.h"
#include "samplers/runsteps.h"

#include <cstddef>
#include <memory>
#include <string>

class ErrorReport;
class InputFile;
class NumberedProcedure;
class PickedRows;
class RandomSource;
class RunPacer;
struct RunOutcome;
struct PickOptions;

// What every sampler works with: the run's draws, its options, where its rows go and its passes.
struct SamplerContext
{
    RandomSource &random;
    const PickOptions &options;
    PickedRows &rows;
    RunPacer &pacer;
    RunSteps steps;
    // Where what the run wants to say beside its rows goes (a deal it cannot remember), and the place named.
    ErrorReport *report = nullptr;
    const std::string *location = nullptr;
    RunOutcome *outcome = nullptr;
};

// One mode's way of picking, plugged into the run's one loop over the listed files (ExtractionRun): the loop
// begins each file, opens it once and hands it to read(); the sampler draws while the bytes go by and hands its
// rows over after each file or after the last. Its unit (a file, all files, a chunk) is its own affair; a new way
// of picking is a new sampler, and the loop stays as it is.
class Sampler
{
public:
    virtual ~Sampler() = default;

    // Reads file (listed as path) to its end, drawing as it goes. False when the run was stopped meanwhile: the
    // file was not read in whole. Throws Failure when the file cannot be read.
    virtual bool read(const std::shared_ptr<InputFile> &file, const std::string &path,
                      const ReadProgress &progress) = 0;
    // Asked as the listed file at index (0-based in list order) comes up, before its path is looked up; the file
    // read next, if any, is this one. False when none of its lines can take part (a split range owns none of its
    // bytes): it is then neither opened nor counted.
    virtual bool wantsFile(std::size_t /*index*/) { return true; }
    // Asked before the listed path is opened: true when the sampler took the file by what it saved of it (a line
    // count found by the file's stamp), so that it is opened only if one of its lines is picked.
    virtual bool takeUnopened(const std::string & /*path*/) { return false; }
    // The file just read in whole is done: a sampler per file hands its rows over.
    virtual void endFile(NumberedProcedure & /*procedure*/) {}
    // Every file was read and the run was not stopped: a sampler over all files hands its rows over.
    virtual void endRun(NumberedProcedure & /*procedure*/) {}
};
