#include "cli/partialrequest.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool parseNumber(const std::string &text, std::uint64_t &number)
{
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0)
        return false;
    number = value;
    return true;
}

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

std::string PartialRequest::take(int code, const std::string &value)
{
    switch (code) {
    case SplitOption: {
        const std::size_t slash = value.find('/');
        std::uint64_t part = 0;
        std::uint64_t parts = 0;
        if (slash == std::string::npos || !parseNumber(value.substr(0, slash), part) ||
            !parseNumber(value.substr(slash + 1), parts) || parts == 0 || part >= parts)
            return "--split takes I/N, whole numbers with 0 <= I < N: '" + value + "'";
        splitPart = part;
        splitParts = parts;
        break;
    }
    case PartitionOption: {
        std::uint64_t id = 0;
        if (!parseNumber(value, id))
            return "--partition takes a whole number: '" + value + "'";
        partition = id;
        break;
    }
    case PartialOption:
        partial = true;
        break;
    case MergeOption:
        merge = true;
        break;
    }
    return {};
}

std::string PartialRequest::check() const
{
    if (!merge && mode != ExtractMode::LineFromAllFiles)
        return "--split, --partition, --partial and --merge work with -m line-all";
    if (merge && (splitParts != 0 || partition))
        return "--merge combines partials; --split and --partition belong to the runs that made them";
    if (splitParts != 0 && partition)
        return "--split I/N names the partition already; leave out --partition";
    if (partition && !partial)
        return "--partition names the partition of a --partial run";
    if (partial && seed && !merge && splitParts == 0 && !partition)
        return "--seed with --partial needs --split I/N or --partition ID: partitions drawing the same stream "
               "would bias the sample";
    if (!probability.empty() && countGiven)
        return "--prob keeps each line with its probability; -n does not apply";
    if (partial && (!plainFormat || zeroTerminated))
        return "--partial writes its own text format; --format and -z do not apply";
    return {};
}

std::uint64_t PartialRequest::partitionSeed() const
{
    if (splitParts == 0 && !partition)
        return *seed;
    // Split ranges and named partitions draw apart even where their numbers are equal.
    const std::uint64_t tag = splitParts != 0 ? mixed(*splitPart) : mixed(*partition ^ 0x5bd1e9955bd1e995ULL);
    return mixed(*seed ^ mixed(tag));
}
