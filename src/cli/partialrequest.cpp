#include "cli/partialrequest.h"

namespace {

std::uint64_t mixed(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

bool PartialRequest::active() const
{
    return splitParts != 0 || partition || partial || merge;
}

std::uint64_t PartialRequest::partitionSeed(std::uint64_t seed) const
{
    if (splitParts == 0 && !partition)
        return seed;
    // Split ranges and named partitions draw apart even where their numbers are equal.
    const std::uint64_t tag = splitParts != 0 ? mixed(*splitPart) : mixed(*partition ^ 0x5bd1e9955bd1e995ULL);
    return mixed(seed ^ mixed(tag));
}
