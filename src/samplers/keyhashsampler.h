#pragma once

#include "draw/smallestkeyhashes.h"
#include "samplers/fieldlinesampler.h"

#include <cstdint>
#include <optional>

// Every line of a key or none (--key): with --prob, a key is kept when its seeded hash falls below the probability,
// the same decision in every run, file and partition for the same seed, its lines written as they come; with -n K,
// every line of the K keys with the smallest hashes, in input order.
class KeyHashSampler : public FieldLineSampler
{
public:
    KeyHashSampler(const SamplerContext &context, Unit unit);

protected:
    bool takeLine(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line,
                  std::string &reason) override;
    void handOver() override;
    void restart() override;

private:
    std::uint64_t m_bound = 0;
    std::optional<SmallestKeyHashes> m_smallest;
};
