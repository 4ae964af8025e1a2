/*
 * Draws lines by a numeric weight field: restart sets up either the with-replacement slots or the
 * keyed sample, takeLine parses each weight and offers the positive ones to whichever is set, and
 * handOver passes the drawn lines on as rows.
 */
#include "samplers/weightedlinesampler.h"

#include "samplers/pickoptions.h"

#include <charconv>
#include <cmath>

WeightedLineSampler::WeightedLineSampler(const SamplerContext &context, Unit unit) : FieldLineSampler(context, unit)
{
    restart();
}

void WeightedLineSampler::restart()
{
    // Both are reset first, so exactly one draw is ever engaged.
    m_keyed.reset();
    m_slots.reset();
    if (m_context.options.repeat)
        m_slots.emplace(m_context.random, m_context.options.count);
    else
        m_keyed.emplace(m_context.random, m_context.options.count);
}

std::optional<double> WeightedLineSampler::weightOf(std::string_view value, std::string &reason)
{
    double weight = 0;
    const char *end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, weight);
    // from_chars must consume the whole field: an empty field, a leading plus sign or space, or
    // trailing text such as '3x' is not a number.
    if (value.empty() || stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
        reason = "the weight '" + shown(value) + "' is not a number";
        return std::nullopt;
    }
    // An out-of-range value such as '1e999', and the 'inf' or 'nan' that from_chars accepts, are
    // refused as not finite.
    if (error == std::errc::result_out_of_range || !std::isfinite(weight)) {
        reason = "the weight '" + shown(value) + "' is not a finite number";
        return std::nullopt;
    }
    if (weight < 0) {
        reason = "the weight '" + shown(value) + "' is below 0";
        return std::nullopt;
    }
    return weight;
}

bool WeightedLineSampler::takeLine(std::string_view value, std::string_view text, std::size_t source,
                                   std::uint64_t line, std::string &reason)
{
    const std::optional<double> weight = weightOf(value, reason);
    if (!weight)
        return false;
    // A line of weight 0 takes part but is never drawn.
    if (*weight == 0)
        return true;
    if (m_slots)
        m_slots->offer(*weight, text, source, line);
    else
        m_keyed->offer(*weight, text, source, line);
    return true;
}

void WeightedLineSampler::handOver()
{
    std::vector<HeldLine> lines;
    if (m_slots) {
        lines = m_slots->take();
    } else {
        // The keyed draw's entries carry their keys; only their lines are passed on.
        for (auto &entry : m_keyed->take())
            lines.push_back(std::move(entry.line));
    }
    addRows(std::move(lines));
}
