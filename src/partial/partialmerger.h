#pragma once

#include "partial/partialsample.h"

#include <optional>
#include <string>
#include <vector>

// Combines partials into the one a single run over all their lines would have left: the K smallest keys of all,
// or, for a probability, every kept line in input order (the ranges of a split in their order, other partials in
// the order given). By a field: the K smallest keys of each group, the groups in the order their first lines come
// over the partials in that order; the K smallest weighted keys; every line of the K keys with the smallest
// hashes, or of every key kept by probability, in input order. Partials that do not fit together are refused with
// the reason.
class PartialMerger
{
public:
    // Takes one partial read from name when it fits; else leaves it out and returns why not, naming name.
    std::optional<std::string> add(PartialSample sample, const std::string &name);
    bool empty() const { return m_samples.empty(); }
    const PartialSample &first() const { return m_samples.front(); }

    // The merged partial, keeping at most count lines (count at most the partials' K); pending line numbers are
    // worked out wherever the ranges before them are all there.
    PartialSample merged(std::uint64_t count) const;
    // Headers that differ from the first partial's, one note each.
    std::vector<std::string> headerNotes() const;

    // Gives every pending line whose earlier ranges are all known its number; returns the paths of those left
    // pending.
    static std::vector<std::string> resolveNumbers(PartialSample &sample);

private:
    // Why the partial is not one a run could have left, or nothing.
    static std::optional<std::string> checkWhole(const PartialSample &sample);
    // Why the partial does not go with those taken so far, or nothing.
    std::optional<std::string> checkFit(const PartialSample &sample) const;
    // The count lines of each group with the smallest keys, the groups in the order of their first lines.
    static void keepPerGroup(PartialSample &sample);
    // Every line of the count keys with the smallest hashes, in input order.
    static void keepSmallestKeys(PartialSample &sample);

    std::vector<PartialSample> m_samples;
    std::vector<std::string> m_names;
};
