#include "samplers/fractionlinesampler.h"

#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "input/inputfile.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"

#include <algorithm>

FractionLineSampler::FractionLineSampler(const SamplerContext &context, Unit unit)
    : m_context(context), m_unit(unit), m_reader(false, context.options.skipEmpty, context.options.header)
{
}

std::uint64_t FractionLineSampler::countOf(std::uint64_t lines, std::int64_t billionths)
{
    constexpr unsigned __int128 Whole = 100'000'000'000u; // 100 percent in billionths
    const unsigned __int128 scaled = (unsigned __int128)lines * (unsigned __int128)billionths;
    return std::uint64_t((2 * scaled + Whole) / (2 * Whole));
}

bool FractionLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path,
                               const ReadProgress &progress)
{
    m_headerDiffers.reset();
    m_path = path;
    // Lines a failed file left behind take no part in the next file's pick.
    if (m_unit == Unit::EachFile)
        m_pending.clear();
    return m_reader.read(*file, *this, progress);
}

void FractionLineSampler::takeHeader(std::string_view record)
{
    m_headerDiffers = m_context.rows.addHeader(m_path, std::string(record));
}

void FractionLineSampler::take(std::string_view record, std::uint64_t line)
{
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
    std::uint64_t left = m_pending.count();
    std::uint64_t wanted = countOf(left, m_context.options.percentBillionths);
    std::vector<PendingRows::Row> picked;
    picked.reserve(std::size_t(wanted));
    if (wanted > 0)
        m_pending.replay([&](PendingRows::Row &row) {
            if (std::uint64_t(m_context.random.randomNumberLong(0, std::int64_t(left - 1))) < wanted) {
                picked.push_back(std::move(row));
                --wanted;
            }
            --left;
            return wanted > 0;
        });
    m_pending.clear();
    if (!m_context.options.inOrder)
        for (std::size_t i = picked.size(); i > 1; --i)
            std::swap(picked[i - 1], picked[std::size_t(m_context.random.randomNumberLong(0, std::int64_t(i - 1)))]);
    for (PendingRows::Row &row : picked)
        m_context.rows.addLine(std::move(row.text), row.path, row.line);
}
