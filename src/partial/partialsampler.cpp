/*
 * Draws one partition's partial: the constructor sets up a keyed reservoir (the K smallest keys,
 * or each line by its probability) or, when a field is named, a field draw, and with a split it
 * copies each file's measured size and whether measuring it failed. For each listed file the run
 * calls wantsFile to choose the byte range, read to pass that range's lines into the draw and
 * append a ReadRange to m_read, then endFile to report refused lines and a differing header. An
 * m_read entry's index is the source index the draw's kept lines carry, so each read appends
 * exactly one entry. endRun copies the partial ranges and the seen count into m_sample, hands
 * every kept line with its path and its number (or its pending place) to the sample or to a sink,
 * and only then moves the sample into m_made.
 */
#include "partial/partialsampler.h"

#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "partial/partiallinesink.h"
#include "partial/splitinputs.h"
#include "text/linetaker.h"
#include "text/recordreader.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Sixteen hex digits from two random_device draws name a run of whole files that was given no
// partition; copies of one such partial share this cover, while separate runs get different ones.
std::string randomName()
{
    std::random_device entropy;
    char text[20];
    std::snprintf(text, sizeof text, "%08x%08x", entropy(), entropy());
    return text;
}

// How many lines of path start before offset: the first, and one after each line feed before offset - 1.
std::uint64_t linesBefore(const std::string &path, std::uint64_t offset)
{
    // Reads from byte 0 up to offset - 1 in 256 KiB chunks. For example, with the bytes "a\nb\nc"
    // and offset 4, it reads bytes 0 to 2, finds one line feed and returns 2, so the line that
    // starts at byte 4 is numbered 2 + 1 = 3. An offset of 0 or 1 reads nothing and returns 1.
    std::vector<char> buffer(256 * 1024);
    InputFile file(path);
    std::uint64_t before = 1;
    // Stopping before offset - 1 leaves out a line feed that sits just before offset, because that
    // line feed starts the line at offset itself, which is not before it.
    for (std::uint64_t at = 0; at + 1 < offset;) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), offset - 1 - at));
        const std::size_t got = file.readAt(buffer.data(), want, at);
        // A read that returns nothing before offset means the file now holds fewer bytes than it
        // did when the offset was taken.
        if (got == 0)
            file.failShrank();
        before += ByteScanner::countLineFeeds(buffer.data(), got);
        at += got;
    }
    return before;
}

// Takes no line: what a read of a file's header alone hands its lines to.
class NoLines : public LineTaker
{
public:
    std::uint64_t linesToPass() const override { return UINT64_MAX; }
    void pass(std::uint64_t) override {}
    void take(std::string &&, std::uint64_t) override {}
};

// The file's first line, read apart: a range inside the file needs it to find a field by name.
std::optional<std::string> headerOf(InputFile &file)
{
    // The reader is built with skipEmpty off and header on, and the range {0, 1} holds only the
    // line that starts at byte 0, so the first line comes back as the outcome's header and none of
    // the file's lines are taken.
    RangeLineReader reader(false, true);
    NoLines none;
    return reader.read(file, {0, 1}, none).header;
}

// FieldPick::Kind::None, and any kind not listed here, maps to the plain Lines kind.
PartialSample::Kind kindOf(FieldPick::Kind kind)
{
    switch (kind) {
    case FieldPick::Kind::GroupBy:
        return PartialSample::Kind::GroupBy;
    case FieldPick::Kind::Weight:
        return PartialSample::Kind::Weight;
    case FieldPick::Kind::Key:
        return PartialSample::Kind::Key;
    case FieldPick::Kind::None:
        break;
    }
    return PartialSample::Kind::Lines;
}

} // namespace

// With no probability text the reservoir keeps options.count keys; otherwise it keeps each line
// with probabilityValue. m_sample is described in the initialiser list, which works only because
// m_options is declared before it and describe() reads nothing else.
PartialSampler::PartialSampler(RandomSource &random, const PartialOptions &options, const SplitInputs *split,
                               RunSteps steps)
    : m_options(options), m_steps(steps),
      m_kept(options.probability.empty() ? KeyedReservoir::smallestKeys(random, options.count)
                                         : KeyedReservoir::withProbability(random, options.probabilityValue)),
      m_reader(options.skipEmpty, options.header), m_sample(describe(split))
{
    // Once the field draw exists, read() routes every file through readFields() and takeLines()
    // takes its kept lines instead of the reservoir's.
    if (options.field.kind != FieldPick::Kind::None)
        m_fields.emplace(options);
    if (split) {
        // m_sizes and m_failed are indexed by a file's place in the list, the same index
        // wantsFile() and partOfFile() use.
        m_split.emplace(options.splitPart, options.splitParts, split->sizes());
        m_sizes = split->sizes();
        for (std::size_t i = 0; i < m_sizes.size(); ++i)
            m_failed.push_back(split->failed(i));
    }
}

// A field is recorded only for field kinds: a FieldPick number of 0 means the field is named, so
// field holds the name; otherwise it holds the number as decimal text. count is 0 whenever a
// probability is given, and exactly one cover is added: the split part, else the given partition,
// else a random run name.
PartialSample PartialSampler::describe(const SplitInputs *split) const
{
    PartialSample sample;
    sample.kind = kindOf(m_options.field.kind);
    if (sample.kind != PartialSample::Kind::Lines) {
        sample.fieldNamed = m_options.field.number == 0;
        sample.field = sample.fieldNamed ? m_options.field.name : std::to_string(m_options.field.number);
        sample.delimiter = m_options.field.delimiter;
        sample.csv = m_options.field.csv;
        if (sample.kind == PartialSample::Kind::Key)
            sample.hashSeed = m_options.field.hashSeed;
    }
    sample.count = m_options.probability.empty() ? m_options.count : 0;
    sample.probability = m_options.probability;
    sample.skipEmpty = m_options.skipEmpty;
    sample.withSource = m_options.withSource;
    sample.header = m_options.header;
    if (split) {
        sample.splitParts = m_options.splitParts;
        for (const std::uint64_t size : split->sizes())
            sample.splitBytes += size;
        sample.splitFiles = split->sizes().size();
        sample.covers.push_back("split " + std::to_string(m_options.splitPart));
    } else if (m_options.partition) {
        sample.covers.push_back("partition " + std::to_string(*m_options.partition));
    } else {
        sample.covers.push_back("run " + randomName());
    }
    return sample;
}

// Sets m_file and m_bytes for the read() that follows. Without a split every file is read whole;
// with one, a file is skipped when the split gives this part none of its bytes.
bool PartialSampler::wantsFile(std::size_t index)
{
    m_file = index;
    m_bytes = ByteRange::wholeFile();
    if (!m_split)
        return true;
    // A file that could not be measured was reported then; it counts as empty in every partition.
    if (m_failed[index])
        return false;
    const std::optional<ByteRange> owned = m_split->bytesOf(index);
    if (owned)
        m_bytes = *owned;
    return owned.has_value();
}

bool PartialSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress)
{
    // The message is cleared per file so that endFile() reports only this file's header. A split
    // file whose size no longer matches its measured size is refused, since its ranges would no
    // longer fall on the same bytes.
    m_headerDiffers.clear();
    // The ranges were cut from the sizes the files had then.
    if (m_split && file->identity().size != m_sizes[m_file])
        file->failChanged();
    if (m_fields)
        return readFields(*file, path, progress);
    // The source index set here equals the index of the ReadRange pushed next, which placeLine()
    // later looks up; for example, the third range read is source 2 and is found at m_read[2].
    m_kept.setSource(m_read.size());
    m_read.push_back({m_file, path, m_bytes, 0});
    return endRange(path, m_reader.read(*file, m_bytes, m_kept, progress));
}

bool PartialSampler::readFields(InputFile &file, const std::string &path, const ReadProgress &progress)
{
    // The range is pushed first so that m_read.size() - 1 is this source's index. A whole file's
    // line count stays 0, which does no harm, because partOfFile() never sends a whole file's
    // range to the sample.
    m_read.push_back({m_file, path, m_bytes, 0});
    if (!m_split) {
        // Whole files are read by records, so that --csv records spanning lines stay one.
        m_fields->beginSource(m_read.size() - 1, m_file, nullptr);
        RecordReader records(m_options.field.csv, m_options.skipEmpty, m_options.header);
        const bool whole = records.read(file, *m_fields, progress);
        // The header is noted only when the whole file was read, so a stopped read reports no
        // header mismatch.
        if (whole && m_fields->header())
            noteHeader(path, *m_fields->header());
        return whole;
    }
    // With a split, lines go through the shared range reader. A range that starts inside a file
    // has no header line of its own, so a named field under --header is resolved from the file's
    // first line, read separately.
    m_fields->beginSource(m_read.size() - 1, m_file, &m_reader);
    // A range inside the file has not its header: the field's name is looked up in the file's first line.
    if (m_options.header && m_options.field.number == 0)
        if (const std::optional<std::string> header = headerOf(file))
            m_fields->useHeader(*header);
    return endRange(path, m_reader.read(file, m_bytes, *m_fields, progress));
}

bool PartialSampler::endRange(const std::string &path, RangeLineReader::Outcome outcome)
{
    // The line count is kept even for a stopped read. The header is noted only when the read ran
    // to the end.
    m_read.back().lines = outcome.lines;
    if (outcome.stopped)
        return false;
    if (outcome.header)
        noteHeader(path, std::move(*outcome.header));
    return true;
}

void PartialSampler::reportRefusals(NumberedProcedure &procedure)
{
    const PartialSample::ReadRange &range = m_read.back();
    std::optional<std::uint64_t> before;
    for (const PartialFieldDraw::Refusal &refusal : m_fields->refusals())
        procedure.run(m_steps.read, [&] {
            if (!refusal.place)
                throw Failure(Failure::InvalidCall, range.path + ": " + refusal.reason);
            if (!before)
                before = range.bytes.begin == 0 ? 0 : linesBefore(range.path, range.bytes.begin);
            throw Failure(Failure::InvalidCall,
                          range.path + ":" + std::to_string(*before + *refusal.place + 1) + ": " + refusal.reason);
        });
    // named counts only the refusals that carry a place; when the draw refused more lines than
    // that, one more step reports the total.
    std::uint64_t named = 0;
    for (const PartialFieldDraw::Refusal &refusal : m_fields->refusals())
        named += refusal.place ? 1 : 0;
    if (m_fields->refusedLines() > named)
        procedure.run(m_steps.read, [&] {
            throw Failure(Failure::InvalidCall, range.path + ": " + std::to_string(m_fields->refusedLines()) +
                                                    " lines in all took no part (the first " + std::to_string(named) +
                                                    " are named above)");
        });
}

void PartialSampler::noteHeader(const std::string &path, std::string header)
{
    // The first header seen is the one the others are compared with. A different header only sets
    // the message that endFile() reports, and the file's lines still take part.
    if (!m_sample.hasHeader) {
        m_sample.hasHeader = true;
        m_sample.headerText = std::move(header);
        m_sample.headerPath = path;
    } else if (header != m_sample.headerText) {
        m_headerDiffers = path + ": header differs from " + m_sample.headerPath + "'s";
    }
}

void PartialSampler::endFile(NumberedProcedure &procedure)
{
    // Refusals are looked at only with a field draw, and only once a range has been read, because
    // reportRefusals() uses m_read.back().
    if (m_fields && !m_read.empty())
        reportRefusals(procedure);
    if (!m_headerDiffers.empty())
        procedure.run(m_steps.add, [&] { throw Failure(Failure::InvalidCall, m_headerDiffers); });
}

bool PartialSampler::partOfFile(const PartialSample::ReadRange &range) const
{
    // Without a split this is always false. A split range is a part of its file unless it starts
    // at 0 and ends at the file's measured size.
    return m_split && (range.bytes.begin > 0 || range.bytes.end < m_sizes[range.file]);
}

void PartialSampler::placeLine(PartialSample::Line &line, std::size_t source, std::uint64_t place) const
{
    if (!m_options.withSource)
        return;
    const PartialSample::ReadRange &range = m_read[source];
    line.path = range.path;
    if (range.bytes.begin == 0) {
        line.number = place + 1;
    } else {
        line.file = range.file;
        line.from = range.bytes.begin;
        line.place = place;
    }
}

void PartialSampler::describeRead()
{
    // Only ranges that are part of a file go into the sample, since only those leave numbers
    // pending. seen comes from whichever draw was used.
    for (const PartialSample::ReadRange &range : m_read)
        if (partOfFile(range))
            m_sample.ranges.push_back(range);
    m_sample.seen = m_fields ? m_fields->seen() : m_kept.seen();
}

void PartialSampler::takeLines(const std::function<void(PartialSample::Line &)> &each)
{
    // A single Line is reused and reset for each kept line; each receives it by reference and may
    // move out of it.
    PartialSample::Line line;
    // With numberLines, a pending line is numbered here by counting the file's lines from its
    // start up to the range, once for each such line.
    const auto hand = [&](std::size_t source, std::uint64_t place) {
        placeLine(line, source, place);
        if (m_options.numberLines && m_options.withSource && line.number == 0)
            line.number = linesBefore(line.path, line.from) + line.place + 1;
        each(line);
    };
    if (m_fields) {
        m_fields->takeKept([&](PartialFieldDraw::Kept &kept) {
            // A weighted line keeps no value, only its key; for every other field kind the group's
            // value or the key is moved in.
            line = {};
            line.key = kept.key;
            if (m_sample.kind != PartialSample::Kind::Weight)
                line.value = std::move(kept.value);
            line.text = std::move(kept.text);
            hand(kept.source, kept.place);
        });
        return;
    }
    for (KeyedReservoir::Line &kept : m_kept.takeLines()) {
        line = {};
        line.key = kept.key;
        line.text = std::move(kept.text);
        hand(kept.source, kept.place);
    }
}

void PartialSampler::endRun(NumberedProcedure &procedure)
{
    // All of this runs as one add step. m_made is set only after every line has been taken, so a
    // failure partway through leaves takeSample() empty.
    procedure.run(m_steps.add, [&] {
        describeRead();
        takeLines([this](PartialSample::Line &line) { m_sample.lines.push_back(std::move(line)); });
        m_made = std::move(m_sample);
    });
}

void PartialSampler::endRun(NumberedProcedure &procedure, PartialLineSink &lines, const RunOutcome &run)
{
    procedure.run(m_steps.add, [&] {
        describeRead();
        // The sink receives the sample's description before any of its lines. If the sink
        // declines, no lines are taken and m_made stays empty.
        if (!lines.begin(m_sample, run))
            return;
        takeLines([&](PartialSample::Line &line) { lines.take(line); });
        m_made = std::move(m_sample);
    });
}
