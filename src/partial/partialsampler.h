#pragma once

#include "draw/keyedreservoir.h"
#include "partial/partialfielddraw.h"
#include "partial/partialoptions.h"
#include "partial/partialsample.h"
#include "samplers/runsteps.h"
#include "samplers/sampler.h"
#include "text/byterange.h"
#include "text/rangelinereader.h"
#include "text/splitrange.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class PartialLineSink;
class RandomSource;
struct RunOutcome;
class SplitInputs;

// The draw of one partition of a distributed sample, plugged into the run's loop like every mode's sampler: the
// lines of the whole listed files, or with a split only those that start in its byte range of them, go by once
// through the range reader into a keyed draw (the K smallest keys, or each line by its probability). What it keeps,
// with where each line was read and how many lines took part, becomes a partial sample a merge can combine with
// the other partitions'.
class PartialSampler : public Sampler
{
public:
    // split: the listed files as measured for a split, or none when the whole files are read.
    PartialSampler(RandomSource &random, const PartialOptions &options, const SplitInputs *split, RunSteps steps);

    bool wantsFile(std::size_t index) override;
    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    // A header that differs from the first one is reported; the file's lines still take part.
    void endFile(NumberedProcedure &procedure) override;
    // Makes the sample whole: its lines with their sources, numbered here when asked.
    void endRun(NumberedProcedure &procedure) override;
    // Makes the sample but for its lines, which go to lines one by one as the draw gives them up (when it wants
    // them): the draw's own memory is all a partial of any size takes.
    void endRun(NumberedProcedure &procedure, PartialLineSink &lines, const RunOutcome &run);

    // The sample once endRun() made it (without its lines when they went to a sink); nothing before, or when its
    // lines could not be numbered or handed over.
    std::optional<PartialSample> takeSample() { return std::move(m_made); }

private:
    // The options, the partition's name and the split as a merge checks them.
    PartialSample describe(const SplitInputs *split) const;
    void noteHeader(const std::string &path, std::string header);
    // The ranges a merge needs to number the kept lines, and how many lines took part, into m_sample.
    void describeRead();
    // The kept lines, with their sources (numbered when asked), one by one; the draw is left empty.
    void takeLines(const std::function<void(PartialSample::Line &)> &each);
    // Whether the range read is a part of its file, not the whole.
    bool partOfFile(const PartialSample::ReadRange &range) const;
    // Sampling by a field: the file's lines (a split range's, or the whole file's records) into the field draw.
    bool readFields(InputFile &file, const std::string &path, const ReadProgress &progress);
    // A range's read done: its line count kept and its header noted; false when the run was stopped meanwhile.
    bool endRange(const std::string &path, RangeLineReader::Outcome outcome);
    // The lines the field draw left out of the source just read, reported one by one and then counted.
    void reportRefusals(NumberedProcedure &procedure);
    // A kept line's source: its path, and its number or where it is pending.
    void placeLine(PartialSample::Line &line, std::size_t source, std::uint64_t place) const;

    PartialOptions m_options;
    RunSteps m_steps;
    KeyedReservoir m_kept;
    RangeLineReader m_reader;
    std::optional<PartialFieldDraw> m_fields;
    std::optional<SplitRange> m_split;
    std::vector<std::uint64_t> m_sizes;
    std::vector<bool> m_failed;
    // The listed file under way, and what of it this partition reads.
    std::size_t m_file = 0;
    ByteRange m_bytes = ByteRange::wholeFile();
    // The ranges read, as the kept lines name their sources.
    std::vector<PartialSample::ReadRange> m_read;
    std::string m_headerDiffers;
    PartialSample m_sample;
    std::optional<PartialSample> m_made;
};
