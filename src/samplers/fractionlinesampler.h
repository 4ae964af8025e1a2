#pragma once

#include "draw/pendingrows.h"
#include "samplers/sampler.h"
#include "text/recordreader.h"
#include "text/recordtaker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A percentage of the lines (-n P%): exactly round(N * P / 100) of the N lines taking part, every such set
// equally likely, in random order or in input order. N is known only at the unit's end, so the lines wait in
// PendingRows (in memory up to its limit, past it in an unnamed temporary file), which suits a stream as well as
// a file; then one pass picks each line with chance (still wanted) / (still left).
class FractionLineSampler : public Sampler, private RecordTaker
{
public:
    enum class Unit { EachFile, AllFiles };

    FractionLineSampler(const SamplerContext &context, Unit unit);

    // round(lines * billionths / (100 * 10^9)), halves up, without rounding error.
    static std::uint64_t countOf(std::uint64_t lines, std::int64_t billionths);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;
    void endRun(NumberedProcedure &procedure) override;

private:
    void takeHeader(std::string_view record) override;
    void take(std::string_view record, std::uint64_t line) override;
    void handOver();

    SamplerContext m_context;
    Unit m_unit;
    RecordReader m_reader;
    PendingRows m_pending;
    std::string m_path;
    std::optional<std::string> m_headerDiffers;
};
