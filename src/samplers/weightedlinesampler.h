#pragma once

#include "draw/heldline.h"
#include "draw/replacementslots.h"
#include "draw/weightedsample.h"
#include "samplers/fieldlinesampler.h"

#include <optional>

// K lines drawn by the weight in a field (--weight): without replacement one after another, each next line with
// probability proportional to its weight among the lines left (the K smallest keys -ln(u)/w, in the order drawn);
// with -r, K independent draws. A weight must be a finite number >= 0; weight 0 is never drawn.
class WeightedLineSampler : public FieldLineSampler
{
public:
    WeightedLineSampler(const SamplerContext &context, Unit unit);

    // The weight field's text as a weight; nothing, with reason, when it is none.
    static std::optional<double> weightOf(std::string_view value, std::string &reason);

protected:
    bool takeLine(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line,
                  std::string &reason) override;
    void handOver() override;
    void restart() override;

private:
    std::optional<WeightedSample> m_keyed;
    std::optional<ReplacementSlots> m_slots;
};
