#include "partial/partialsampler.h"

#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "partial/splitinputs.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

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
    std::vector<char> buffer(256 * 1024);
    InputFile file(path);
    std::uint64_t before = 1;
    for (std::uint64_t at = 0; at + 1 < offset;) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), offset - 1 - at));
        const std::size_t got = file.readAt(buffer.data(), want, at);
        if (got == 0)
            file.failShrank();
        before += ByteScanner::countLineFeeds(buffer.data(), got);
        at += got;
    }
    return before;
}

} // namespace

PartialSampler::PartialSampler(RandomSource &random, const PartialOptions &options, const SplitInputs *split,
                               RunSteps steps)
    : m_options(options), m_steps(steps),
      m_kept(options.probability.empty() ? KeyedReservoir::smallestKeys(random, options.count)
                                         : KeyedReservoir::withProbability(random, options.probabilityValue)),
      m_reader(options.skipEmpty, options.header), m_sample(describe(split))
{
    if (split) {
        m_split.emplace(options.splitPart, options.splitParts, split->sizes());
        m_sizes = split->sizes();
        for (std::size_t i = 0; i < m_sizes.size(); ++i)
            m_failed.push_back(split->failed(i));
    }
}

PartialSample PartialSampler::describe(const SplitInputs *split) const
{
    PartialSample sample;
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
    m_headerDiffers.clear();
    // The ranges were cut from the sizes the files had then.
    if (m_split && file->identity().size != m_sizes[m_file])
        file->failChanged();
    m_kept.setSource(m_read.size());
    m_read.push_back({m_file, path, m_bytes, 0});
    RangeLineReader::Outcome outcome = m_reader.read(*file, m_bytes, m_kept, progress);
    m_read.back().lines = outcome.lines;
    if (outcome.stopped)
        return false;
    if (outcome.header)
        noteHeader(path, std::move(*outcome.header));
    return true;
}

void PartialSampler::noteHeader(const std::string &path, std::string header)
{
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
    if (!m_headerDiffers.empty())
        procedure.run(m_steps.add, [&] { throw Failure(Failure::InvalidCall, m_headerDiffers); });
}

bool PartialSampler::partOfFile(const PartialSample::ReadRange &range) const
{
    return m_split && (range.bytes.begin > 0 || range.bytes.end < m_sizes[range.file]);
}

void PartialSampler::keepLines()
{
    m_sample.seen = m_kept.seen();
    for (const PartialSample::ReadRange &range : m_read)
        if (partOfFile(range))
            m_sample.ranges.push_back(range);
    for (KeyedReservoir::Line &kept : m_kept.takeLines()) {
        PartialSample::Line line;
        line.key = kept.key;
        line.text = std::move(kept.text);
        if (m_options.withSource) {
            const PartialSample::ReadRange &range = m_read[kept.source];
            line.path = range.path;
            if (range.bytes.begin == 0) {
                line.number = kept.place + 1;
            } else {
                line.file = range.file;
                line.from = range.bytes.begin;
                line.place = kept.place;
            }
        }
        m_sample.lines.push_back(std::move(line));
    }
}

void PartialSampler::endRun(NumberedProcedure &procedure)
{
    procedure.run(m_steps.add, [&] {
        keepLines();
        if (m_options.numberLines && m_options.withSource)
            for (PartialSample::Line &line : m_sample.lines)
                if (line.number == 0)
                    line.number = linesBefore(line.path, line.from) + line.place + 1;
        m_made = std::move(m_sample);
    });
}
