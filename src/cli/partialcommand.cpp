#include "cli/partialcommand.h"

#include "cli/commandoptions.h"
#include "cli/sampleoutput.h"
#include "cli/stderrerrorreport.h"
#include "core/failure.h"
#include "input/bytescanner.h"
#include "input/decompressor.h"
#include "input/inputfile.h"
#include "draw/keyedreservoir.h"
#include "partial/partialmerger.h"
#include "partial/partialsample.h"
#include "draw/randomsource.h"
#include "text/rangelinereader.h"
#include "text/splitrange.h"
#include "filelist/filelist.h"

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
#include <variant>

namespace {

// The size of path for cutting it into byte ranges, or why it cannot be cut. Throws Failure when it cannot be
// looked at.
std::variant<std::uint64_t, UsageError> sizeForSplitting(const std::string &path)
{
    if (path == "-")
        return UsageError{"--split cannot cut standard input: only plain files can be split"};
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        throw Failure::fromErrno(errno, path);
    struct stat info;
    if (::fstat(descriptor, &info) != 0) {
        const int err = errno;
        ::close(descriptor);
        throw Failure::fromErrno(err, path);
    }
    std::variant<std::uint64_t, UsageError> measured = std::uint64_t(info.st_size);
    if (!S_ISREG(info.st_mode)) {
        measured =
            UsageError{"--split cannot cut " + path + ": it is not a plain file (a stream, a device or a folder)"};
    } else {
        unsigned char signature[Decompressor::SignatureSize];
        const ssize_t got = ::pread(descriptor, signature, sizeof signature, 0);
        if (got > 0 && Decompressor::recognise(signature, std::size_t(got)))
            measured =
                UsageError{"--split cannot cut " + path + ": it is compressed; give it to a run without --split"};
    }
    ::close(descriptor);
    return measured;
}

std::string randomName()
{
    std::random_device entropy;
    char text[20];
    std::snprintf(text, sizeof text, "%08x%08x", entropy(), entropy());
    return text;
}

} // namespace

PartialCommand::PartialCommand(const CommandOptions &options, StderrErrorReport &report)
    : m_options(options), m_report(report)
{
}

void PartialCommand::fail(const std::string &description)
{
    m_report.fail(description);
    ++m_failures;
}

void PartialCommand::fail(const Failure &failure)
{
    m_report.fail(failure);
    ++m_failures;
}

std::optional<UsageError> PartialCommand::measure(const std::vector<std::string> &paths,
                                                  std::vector<std::uint64_t> &sizes)
{
    for (const std::string &path : paths) {
        std::uint64_t size = 0;
        try {
            std::variant<std::uint64_t, UsageError> measured = sizeForSplitting(path);
            if (UsageError *why = std::get_if<UsageError>(&measured))
                return std::move(*why);
            size = std::get<std::uint64_t>(measured);
        } catch (const Failure &failure) {
            // Every partition meets the same failure, so a file that cannot be read counts as empty in all of them.
            fail(failure);
        }
        sizes.push_back(size);
    }
    return std::nullopt;
}

PartialSample PartialCommand::describe(const std::vector<std::uint64_t> &sizes) const
{
    PartialSample sample;
    sample.count = m_options.probabilityText.empty() ? m_options.pick.count : 0;
    sample.probability = m_options.probabilityText;
    sample.skipEmpty = m_options.pick.skipEmpty;
    sample.withSource = m_options.pick.withSource;
    sample.header = m_options.pick.header;
    if (m_options.partial.splitParts != 0) {
        sample.splitParts = m_options.partial.splitParts;
        for (const std::uint64_t size : sizes)
            sample.splitBytes += size;
        sample.splitFiles = sizes.size();
        sample.covers.push_back("split " + std::to_string(*m_options.partial.splitPart));
    } else if (m_options.partial.partition) {
        sample.covers.push_back("partition " + std::to_string(*m_options.partial.partition));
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
    if (!m_options.pick.withSource)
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

CommandResult PartialCommand::run(const FileList &files, OutputSink &output)
{
    std::vector<std::string> paths;
    for (int i = 1; i <= files.count(); ++i)
        paths.emplace_back(files.textAt(i));
    const bool split = m_options.partial.splitParts != 0;
    std::vector<std::uint64_t> sizes;
    if (split) {
        if (std::optional<UsageError> why = measure(paths, sizes))
            return CommandResult::refusedAsUsage(std::move(*why));
    }
    PartialSample sample = describe(sizes);
    RandomSource random =
        m_options.seed ? RandomSource::seeded(m_options.partial.partitionSeed(*m_options.seed)) : RandomSource();
    KeyedReservoir sampler = m_options.probabilityText.empty()
                                 ? KeyedReservoir::smallestKeys(random, m_options.pick.count)
                                 : KeyedReservoir::withProbability(random, m_options.pick.probability);
    const int filesRead = readWindows(paths, sizes, sampler, sample);
    // Nothing could be read: an existing output keeps what it holds. A range that owns no line still writes its
    // (empty) partial, which the merge expects.
    if (filesRead == 0 && m_failures > 0)
        return CommandResult::abandoned();
    keepLines(sampler, sample);
    SampleOutput sampleOutput(m_options, output, m_report);
    if (m_options.partial.partial) {
        sampleOutput.writePartial(sample);
        return {};
    }
    try {
        numberPendingLines(sample);
    } catch (const Failure &failure) {
        m_report.fail(failure);
        return CommandResult::abandoned();
    }
    sampleOutput.writeRows(sample);
    return {};
}

int PartialCommand::readWindows(const std::vector<std::string> &paths, const std::vector<std::uint64_t> &sizes,
                                KeyedReservoir &sampler, PartialSample &sample)
{
    const bool split = m_options.partial.splitParts != 0;
    RangeLineReader reader(m_options.pick.skipEmpty, m_options.pick.header);
    std::optional<SplitRange> range;
    if (split)
        range.emplace(*m_options.partial.splitPart, m_options.partial.splitParts, sizes);
    int filesRead = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SplitRange::Window window{0, std::numeric_limits<std::uint64_t>::max()};
        if (range) {
            const std::optional<SplitRange::Window> owned = range->windowOf(i);
            if (!owned)
                continue;
            window = *owned;
        }
        try {
            InputFile file(paths[i], InputFile::Accept::Streams);
            if (split && file.identity().size != sizes[i])
                file.failChanged();
            sampler.setWindow(m_windows.size());
            m_windows.push_back({i, paths[i], window.from, split ? window.to : 0, file.identity().size, 0});
            RangeLineReader::Outcome outcome = reader.read(file, window, sampler);
            m_windows.back().lines = outcome.lines;
            if (outcome.header)
                noteHeader(paths[i], std::move(*outcome.header), sample);
            ++filesRead;
        } catch (const Failure &failure) {
            fail(failure);
        }
    }
    return filesRead;
}

void PartialCommand::keepLines(KeyedReservoir &sampler, PartialSample &sample) const
{
    const bool split = m_options.partial.splitParts != 0;
    sample.seen = sampler.seen();
    for (const ReadWindow &window : m_windows)
        if (split && (window.from > 0 || window.to < window.size))
            sample.windows.push_back({window.file, window.path, window.from, window.to, window.lines});
    for (KeyedReservoir::Line &kept : sampler.takeLines()) {
        PartialSample::Line line;
        line.key = kept.key;
        line.text = std::move(kept.text);
        if (m_options.pick.withSource) {
            const ReadWindow &window = m_windows[kept.window];
            line.path = window.path;
            if (window.from == 0)
                line.number = kept.place + 1;
            else
                std::tie(line.file, line.from, line.place) = std::tuple(window.file, window.from, kept.place);
        }
        sample.lines.push_back(std::move(line));
    }
}
