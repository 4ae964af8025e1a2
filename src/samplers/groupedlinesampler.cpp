/*
 * Supplies the field-line sampler's draws. Each value and line offered go to a GroupedDraws, which
 * is made at construction and made afresh by each restart. handOver passes each group's lines on
 * as rows.
 */
#include "samplers/groupedlinesampler.h"

#include "samplers/pickoptions.h"

GroupedLineSampler::GroupedLineSampler(const SamplerContext &context, Unit unit) : FieldLineSampler(context, unit)
{
    restart();
}

void GroupedLineSampler::restart()
{
    // emplace replaces the earlier draws, so lines a failed file left behind are dropped.
    m_draws.emplace(m_context.random, m_context.options.count, m_context.options.repeat);
}

bool GroupedLineSampler::takeLine(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line,
                                  std::string &)
{
    m_draws->offer(value, text, source, line);
    // Every line that has the field takes part, so the reason is never set.
    return true;
}

void GroupedLineSampler::handOver()
{
    m_draws->take([this](GroupedDraws::Group &group) { addRows(std::move(group.lines)); });
}
