#pragma once

#include "draw/pendingrows.h"
#include "samplers/sampler.h"
#include "saved/lineindexcache.h"
#include "text/linecounter.h"
#include "text/recordreader.h"
#include "text/recordtaker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A percentage of the lines (-n P%): exactly round(N * P / 100) of the N lines taking part, every such set
// equally likely, in random order or in input order. One pass picks each line with chance (still wanted) / (still
// left), so N must be known first: a regular file is counted (through its saved count when it has one) and read
// again for the draw, so nothing waits; the lines of a stream wait in PendingRows (in memory up to its limit, past
// it in an unnamed temporary file), and so do those of the unit's files before it, so the draw sees them in order.
class FractionLineSampler : public Sampler, private RecordTaker
{
public:
    enum class Unit { EachFile, AllFiles };

    // Descriptors left for the rest of the run when the counted files are kept open.
    static constexpr std::uint64_t ReservedDescriptors = 64;

    FractionLineSampler(const SamplerContext &context, Unit unit);

    // round(lines * billionths / (100 * 10^9)), halves up, without rounding error.
    static std::uint64_t countOf(std::uint64_t lines, std::int64_t billionths);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;
    void endRun(NumberedProcedure &procedure) override;

private:
    // A file of the unit counted rather than spooled, kept open to be read again.
    struct Counted
    {
        std::shared_ptr<InputFile> file;
        std::string path;
        std::uint64_t lines = 0; // taking part
    };

    void takeHeader(std::string_view record) override;
    void take(std::string_view record, std::uint64_t line) override;
    // The first line of a regular file, as the record reader gives it.
    static std::string firstLine(InputFile &file);
    // The counted files' lines into the pending rows, as if they had been read as streams.
    void spoolCounted();
    // Reads a counted file again, handing each line taking part to take until it returns false; fails when the
    // file no longer gives the lines counted.
    void readAgain(const Counted &counted, const std::function<bool(std::string_view, std::uint64_t)> &take);
    void handOver();

    SamplerContext m_context;
    Unit m_unit;
    RecordReader m_reader;
    PendingRows m_pending;
    std::string m_path;
    std::optional<std::string> m_headerDiffers;
    LineCounter m_counter;
    std::unique_ptr<LineIndexCache> m_cache;
    std::vector<Counted> m_counted;
    bool m_spooling = false; // a stream came in this unit: every line waits
    std::size_t m_keepAtMost = 0;
};
