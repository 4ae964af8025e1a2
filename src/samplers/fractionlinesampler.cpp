/*
 * Picks an exact share of a unit's lines in one pass, taking each with chance still-wanted over
 * still-left, which needs the unit's line count before any draw. read() counts a regular file and
 * keeps it open in m_counted. A stream, a skip-empty run or the descriptor limit instead turns the
 * unit to spooling: files counted before it are copied into m_pending, and every later line goes
 * there too. handOver() totals both kinds, draws over the counted files read again and then over
 * the pending rows, clears the unit, and shuffles the picks unless input order is asked for.
 * endFile and endRun call handOver per file or once per run.
 */
#include "samplers/fractionlinesampler.h"

#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "input/inputfile.h"
#include "samplers/eachfilelinesampler.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"
#include "samplers/runindexcache.h"
#include "text/linerule.h"
#include "text/recordtaker.h"

#include <algorithm>
#include <cstring>

FractionLineSampler::FractionLineSampler(const SamplerContext &context, Unit unit)
    : m_context(context), m_unit(unit), m_reader(false, context.options.skipEmpty, context.options.header)
{
    // The saved counts and indexes may be absent, and read() then counts every file afresh.
    m_cache = RunIndexCache::open(context);
    const std::uint64_t limit = InputFile::raiseDescriptorLimit();
    // Keeps ReservedDescriptors free when the limit allows: a limit of 1024 keeps 960 files open,
    // and a limit of 100, not above 128, keeps half, 50.
    m_keepAtMost = limit > 2 * ReservedDescriptors ? limit - ReservedDescriptors : limit / 2;
}

std::uint64_t FractionLineSampler::countOf(std::uint64_t lines, std::int64_t billionths)
{
    // 100 percent is 100 * 10^9 billionths.
    constexpr unsigned __int128 Whole = 100'000'000'000u; // 100 percent in billionths
    const unsigned __int128 scaled = (unsigned __int128)lines * (unsigned __int128)billionths;
    // The 128-bit product cannot overflow. Adding Whole to twice the product and dividing by 2 *
    // Whole is floor(x + 0.5): 7 lines at 50% gives (700e9 + 100e9) / 200e9 = 4 for 3.5.
    return std::uint64_t((2 * scaled + Whole) / (2 * Whole));
}

bool FractionLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path,
                               const ReadProgress &progress)
{
    m_headerDiffers.reset();
    m_path = path;
    // Lines a failed file left behind take no part in the next file's pick.
    if (m_unit == Unit::EachFile) {
        m_pending.clear();
        m_counted.clear();
        m_spooling = false;
    }
    // Empty lines skipped are not counted, and the open files a unit may keep are limited.
    if (file->sequential() || m_context.options.skipEmpty || m_counted.size() >= m_keepAtMost)
        m_spooling = true;
    if (m_spooling) {
        // Counted files before this one are moved into the pending rows first, so the pending rows
        // hold the unit's lines in input order.
        spoolCounted();
        return m_reader.read(*file, *this, progress);
    }
    // Files smaller than the each-file sampler's SmallestSaved threshold are counted afresh rather
    // than through the saved counts.
    const bool saved = m_cache && file->identity().size >= EachFileLineSampler::SmallestSaved;
    const std::optional<LineIndex> index =
        saved ? m_cache->count(m_counter, *file, progress) : m_counter.count(*file, progress);
    // A failed count fails the read, and nothing is added to m_counted.
    if (!index)
        return false;
    std::uint64_t lines = index->entryCount();
    // The counted total includes the header line, so it is given to the rows as a header and left
    // out of the lines drawn from.
    if (m_context.options.header) {
        takeHeader(firstLine(*file));
        --lines;
    }
    // The shared pointer keeps the file open until handOver or spoolCounted reads it again.
    m_counted.push_back({file, path, lines});
    return true;
}

std::string FractionLineSampler::firstLine(InputFile &file)
{
    std::string line;
    char buffer[4096];
    // Reads 4096-byte blocks from the start until one holds a newline or comes back short,
    // appending the text before the newline.
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = file.readAt(buffer, sizeof buffer, offset);
        const void *feed = std::memchr(buffer, '\n', got);
        line.append(buffer, feed ? std::size_t(static_cast<const char *>(feed) - buffer) : got);
        if (feed || got < sizeof buffer)
            break;
        offset += got;
    }
    LineRule::trim(line);
    return line;
}

void FractionLineSampler::readAgain(const Counted &counted,
                                    const std::function<bool(std::string_view, std::uint64_t)> &take)
{
    // Adapts the callback to RecordTaker, and keeps counting every line after the callback stops
    // wanting more.
    class Taker : public RecordTaker
    {
    public:
        explicit Taker(const std::function<bool(std::string_view, std::uint64_t)> &take) : m_take(take) {}
        void take(std::string_view record, std::uint64_t line) override
        {
            // Counted before the check so that a whole read can be compared with the counted
            // total.
            ++lines;
            if (wanted)
                wanted = m_take(record, line);
        }
        std::uint64_t lines = 0;
        bool wanted = true;

    private:
        const std::function<bool(std::string_view, std::uint64_t)> &m_take;
    } taker(take);
    // The reader stops once taker.wanted is false; only a read it reports as whole is checked,
    // because a read stopped early sees too few lines by design.
    const bool whole = m_reader.read(
        *counted.file, taker, [&](std::size_t) { return taker.wanted; }, true);
    // A file whose lines no longer match the count fails, rather than being drawn from with a
    // wrong total.
    if (whole && taker.lines != counted.lines)
        counted.file->failChanged();
}

void FractionLineSampler::spoolCounted()
{
    for (const Counted &counted : m_counted)
        readAgain(counted, [&](std::string_view record, std::uint64_t line) {
            // Each line is copied into the pending rows under its own file's path and line number;
            // returning true reads every line.
            m_pending.add(std::string(record), counted.path, line);
            return true;
        });
    m_counted.clear();
}

void FractionLineSampler::takeHeader(std::string_view record)
{
    // Called by the reader for spooled files, and from read() with the first line of a counted
    // file.
    m_headerDiffers = m_context.rows.addHeader(m_path, std::string(record));
}

void FractionLineSampler::take(std::string_view record, std::uint64_t line)
{
    // Every line of a spooled file waits in the pending rows until handOver.
    m_pending.add(std::string(record), m_path, line);
}

void FractionLineSampler::endFile(NumberedProcedure &procedure)
{
    if (m_headerDiffers)
        procedure.run(m_context.steps.add, [&] { throw Failure(Failure::InvalidCall, *m_headerDiffers); });
    if (m_unit == Unit::EachFile)
        procedure.run(m_context.steps.add, [&] { handOver(); });
}

void FractionLineSampler::endRun(NumberedProcedure &procedure)
{
    if (m_unit == Unit::AllFiles)
        procedure.run(m_context.steps.add, [&] { handOver(); });
}

void FractionLineSampler::handOver()
{
    // left is the unit's lines still to be decided: pending rows plus counted lines.
    std::uint64_t left = m_pending.count();
    for (const Counted &counted : m_counted)
        left += counted.lines;
    std::uint64_t wanted = countOf(left, m_context.options.percentBillionths);
    std::vector<PendingRows::Row> picked;
    picked.reserve(std::size_t(wanted));
    // Each line is taken with chance wanted/left: with 2 wanted of 5 left, a draw in 0..4 below 2
    // takes it (2/5). When wanted equals left every line is taken, and once wanted reaches 0 none
    // is.
    const auto pick = [&] {
        const bool taken = std::uint64_t(m_context.random.randomNumberLong(0, std::int64_t(left - 1))) < wanted;
        wanted -= taken ? 1 : 0;
        --left;
        return taken;
    };
    // A unit's lines are all counted or all pending.
    for (const Counted &counted : m_counted)
        if (wanted > 0)
            readAgain(counted, [&](std::string_view record, std::uint64_t line) {
                if (pick())
                    picked.push_back({std::string(record), true, counted.path, line});
                // Returning false stops the read once every pick is made, so the rest of the file
                // is not read.
                return wanted > 0;
            });
    if (wanted > 0)
        m_pending.replay([&](PendingRows::Row &row) {
            if (pick())
                picked.push_back(std::move(row));
            return wanted > 0;
        });
    // The unit's state is cleared for the next unit, however many lines were picked.
    m_pending.clear();
    m_counted.clear();
    m_spooling = false;
    // Both passes go through the lines in order, so the picks stay in input order unless this
    // Fisher-Yates shuffle reorders them.
    if (!m_context.options.inOrder)
        for (std::size_t i = picked.size(); i > 1; --i)
            std::swap(picked[i - 1], picked[std::size_t(m_context.random.randomNumberLong(0, std::int64_t(i - 1)))]);
    for (PendingRows::Row &row : picked)
        m_context.rows.addLine(std::move(row.text), row.path, row.line);
}
