#include "cli/partialcommand.h"

#include "cli/sampleoutput.h"
#include "core/failure.h"
#include "draw/keyedreservoir.h"
#include "draw/randomsource.h"
#include "filelist/filelist.h"
#include "input/bytescanner.h"
#include "input/decompressor.h"
#include "input/inputfile.h"
#include "partial/partialmerger.h"
#include "partial/partialsample.h"
#include "text/rangelinereader.h"
#include "text/splitrange.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Why path cannot be cut into byte ranges, or nothing; size is its size when it can.
std::string whyNotSplittable(const std::string &path, std::uint64_t &size, std::string &failure)
{
    if (path == "-")
        return "--split cannot cut standard input: only plain files can be split";
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        failure = Failure::fromErrno(errno, path).description();
        return {};
    }
    struct stat info;
    std::string why;
    if (::fstat(descriptor, &info) != 0) {
        failure = Failure::fromErrno(errno, path).description();
    } else if (!S_ISREG(info.st_mode)) {
        why = "--split cannot cut " + path + ": it is not a plain file (a stream, a device or a folder)";
    } else {
        unsigned char signature[Decompressor::SignatureSize];
        const ssize_t got = ::pread(descriptor, signature, sizeof signature, 0);
        if (got > 0 && Decompressor::recognise(signature, std::size_t(got)))
            why = "--split cannot cut " + path + ": it is compressed; give it to a run without --split";
        size = std::uint64_t(info.st_size);
    }
    ::close(descriptor);
    return why;
}

std::string randomName()
{
    std::random_device entropy;
    char text[20];
    std::snprintf(text, sizeof text, "%08x%08x", entropy(), entropy());
    return text;
}

} // namespace

PartialCommand::PartialCommand(const PartialRequest &request) : m_request(request) {}

void PartialCommand::fail(const std::string &description)
{
    SampleOutput::printError(description);
    ++m_failures;
}

std::string PartialCommand::measure(const std::vector<std::string> &paths, std::vector<std::uint64_t> &sizes)
{
    for (const std::string &path : paths) {
        std::uint64_t size = 0;
        std::string failure;
        const std::string why = whyNotSplittable(path, size, failure);
        if (!why.empty())
            return why;
        // Every partition meets the same failure, so a file that cannot be read counts as empty in all of them.
        if (!failure.empty())
            fail(failure);
        sizes.push_back(size);
    }
    return {};
}

PartialSample PartialCommand::describe(const std::vector<std::uint64_t> &sizes) const
{
    PartialSample sample;
    sample.count = m_request.probability.empty() ? m_request.count : 0;
    sample.probability = m_request.probability;
    sample.skipEmpty = m_request.skipEmpty;
    sample.withSource = m_request.withSource;
    sample.header = m_request.header;
    if (m_request.splitParts != 0) {
        sample.splitParts = m_request.splitParts;
        for (const std::uint64_t size : sizes)
            sample.splitBytes += size;
        sample.splitFiles = sizes.size();
        sample.covers.push_back("split " + std::to_string(*m_request.splitPart));
    } else if (m_request.partition) {
        sample.covers.push_back("partition " + std::to_string(*m_request.partition));
    } else {
        // A partial of no named partition still gets a name, so that giving it twice to a merge is caught.
        sample.covers.push_back("run " + randomName());
    }
    return sample;
}

void PartialCommand::noteHeader(const std::string &path, std::string header, PartialSample &sample)
{
    if (!sample.hasHeader) {
        sample.hasHeader = true;
        sample.headerText = std::move(header);
        sample.headerPath = path;
    } else if (header != sample.headerText) {
        fail(path + ": header differs from " + sample.headerPath + "'s");
    }
}

void PartialCommand::numberPendingLines(PartialSample &sample) const
{
    if (!m_request.withSource)
        return;
    std::vector<char> buffer(256 * 1024);
    for (PartialSample::Line &line : sample.lines) {
        if (line.number != 0)
            continue;
        // The lines that start before from: the first, and one after each line feed before from - 1.
        InputFile file(line.path);
        std::uint64_t before = 1;
        for (std::uint64_t at = 0; at + 1 < line.from;) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), line.from - 1 - at));
            const std::size_t got = file.readAt(buffer.data(), want, at);
            if (got == 0)
                file.failShrank();
            before += ByteScanner::countLineFeeds(buffer.data(), got);
            at += got;
        }
        line.number = before + line.place + 1;
    }
}

int PartialCommand::run(const FileList &files)
{
    std::vector<std::string> paths;
    for (int i = 1; i <= files.count(); ++i)
        paths.emplace_back(files.textAt(i));
    if (paths.empty()) {
        SampleOutput::printError("no files to read");
        return 2;
    }
    const bool split = m_request.splitParts != 0;
    std::vector<std::uint64_t> sizes;
    if (split) {
        const std::string why = measure(paths, sizes);
        if (!why.empty()) {
            SampleOutput::printError(why);
            return 2;
        }
    }
    PartialSample sample = describe(sizes);
    RandomSource random = m_request.seed ? RandomSource::seeded(m_request.partitionSeed()) : RandomSource();
    KeyedReservoir sampler = m_request.probability.empty()
                                 ? KeyedReservoir::smallestKeys(random, m_request.count)
                                 : KeyedReservoir::withProbability(random, m_request.probabilityValue);
    const int filesRead = readWindows(paths, sizes, sampler, sample);
    // Nothing could be read: an existing output keeps what it holds. A range that owns no line still writes its
    // (empty) partial, which the merge expects.
    if (filesRead == 0 && m_failures > 0)
        return 1;
    keepLines(sampler, sample);
    SampleOutput output(m_request);
    int status = 0;
    if (m_request.partial) {
        status = output.writePartial(sample);
    } else {
        try {
            numberPendingLines(sample);
        } catch (const Failure &failure) {
            SampleOutput::printError(failure.description());
            return 1;
        }
        status = output.writeRows(sample);
    }
    return status != 0 ? status : m_failures > 0 ? 1 : 0;
}

int PartialCommand::readWindows(const std::vector<std::string> &paths, const std::vector<std::uint64_t> &sizes,
                                KeyedReservoir &sampler, PartialSample &sample)
{
    const bool split = m_request.splitParts != 0;
    RangeLineReader reader(m_request.skipEmpty, m_request.header);
    std::optional<SplitRange> range;
    if (split)
        range.emplace(*m_request.splitPart, m_request.splitParts, sizes);
    int filesRead = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ByteRange window = ByteRange::wholeFile();
        if (range) {
            const std::optional<ByteRange> owned = range->bytesOf(i);
            if (!owned)
                continue;
            window = *owned;
        }
        try {
            InputFile file(paths[i], InputFile::Accept::Streams);
            if (split && file.identity().size != sizes[i])
                file.failChanged();
            sampler.setSource(m_windows.size());
            m_windows.push_back({i, paths[i], window.begin, split ? window.end : 0, file.identity().size, 0});
            RangeLineReader::Outcome outcome = reader.read(file, window, sampler);
            m_windows.back().lines = outcome.lines;
            if (outcome.header)
                noteHeader(paths[i], std::move(*outcome.header), sample);
            ++filesRead;
        } catch (const Failure &failure) {
            fail(failure.description());
        }
    }
    return filesRead;
}

void PartialCommand::keepLines(KeyedReservoir &sampler, PartialSample &sample) const
{
    const bool split = m_request.splitParts != 0;
    sample.seen = sampler.seen();
    for (const ReadWindow &window : m_windows)
        if (split && (window.from > 0 || window.to < window.size))
            sample.ranges.push_back({window.file, window.path, {window.from, window.to}, window.lines});
    for (KeyedReservoir::Line &kept : sampler.takeLines()) {
        PartialSample::Line line;
        line.key = kept.key;
        line.text = std::move(kept.text);
        if (m_request.withSource) {
            const ReadWindow &window = m_windows[kept.source];
            line.path = window.path;
            if (window.from == 0)
                line.number = kept.place + 1;
            else
                std::tie(line.file, line.from, line.place) = std::tuple(window.file, window.from, kept.place);
        }
        sample.lines.push_back(std::move(line));
    }
}
