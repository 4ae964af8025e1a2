#pragma once

#include "draw/groupeddraws.h"
#include "samplers/fieldlinesampler.h"

#include <optional>

// K lines of each distinct value of a field (--group-by): every K-set of a group equally likely, or with -r K
// draws with replacement. The groups come in the order their first lines came, each group's rows in random order
// or in input order.
class GroupedLineSampler : public FieldLineSampler
{
public:
    GroupedLineSampler(const SamplerContext &context, Unit unit);

protected:
    bool takeLine(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line,
                  std::string &reason) override;
    void handOver() override;
    void restart() override;

private:
    std::optional<GroupedDraws> m_draws;
};
