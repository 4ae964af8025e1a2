#include "partial/partialmerger.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

bool byKeyThenText(const PartialSample::Line &a, const PartialSample::Line &b)
{
    return std::tie(a.key, a.text, a.path, a.number, a.file, a.from, a.place) <
           std::tie(b.key, b.text, b.path, b.number, b.file, b.from, b.place);
}

// The first range of a split partial, for putting kept lines in input order.
std::uint64_t firstRange(const PartialSample &sample)
{
    std::uint64_t first = UINT64_MAX;
    for (const std::string &cover : sample.covers)
        if (cover.rfind("split ", 0) == 0)
            first = std::min<std::uint64_t>(first, std::stoull(cover.substr(6)));
    return first;
}

} // namespace

std::optional<std::string> PartialMerger::checkWhole(const PartialSample &sample)
{
    if (sample.covers.empty())
        return "it names no partition";
    if (sample.probability.empty()) {
        if (sample.lines.size() != std::min<std::uint64_t>(sample.count, sample.seen))
            return "it holds " + std::to_string(sample.lines.size()) +
                   " lines, not the smaller of K and the lines seen";
        if (!std::is_sorted(sample.lines.begin(), sample.lines.end(), byKeyThenText))
            return "its lines are not in key order";
    } else if (sample.lines.size() > sample.seen) {
        return "it keeps more lines than it saw";
    }
    for (const std::string &cover : sample.covers)
        if (sample.splitParts != 0 && cover.rfind("split ", 0) == 0 &&
            std::stoull(cover.substr(6)) >= sample.splitParts)
            return "it names range " + cover.substr(6) + " of a split into " + std::to_string(sample.splitParts);
    return std::nullopt;
}

std::optional<std::string> PartialMerger::checkFit(const PartialSample &sample) const
{
    const PartialSample &first = m_samples.front();
    const auto option = [](const PartialSample &s) {
        return (s.probability.empty() ? "-n " + std::to_string(s.count) : "--prob " + s.probability) +
               (s.skipEmpty ? " --skip-empty" : "") + (s.withSource ? " --with-source" : "") +
               (s.header ? " --header" : "");
    };
    if (option(sample) != option(first))
        return "it was made with " + option(sample) + ", " + m_names.front() + " with " + option(first);
    if (sample.splitParts != first.splitParts || sample.splitBytes != first.splitBytes ||
        sample.splitFiles != first.splitFiles)
        return "its split (" + std::to_string(sample.splitParts) + " ranges of " + std::to_string(sample.splitBytes) +
               " bytes in " + std::to_string(sample.splitFiles) + " files) is not " + m_names.front() + "'s (" +
               std::to_string(first.splitParts) + " of " + std::to_string(first.splitBytes) + " bytes in " +
               std::to_string(first.splitFiles) + " files)";
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        for (const std::string &cover : sample.covers)
            if (std::find(m_samples[i].covers.begin(), m_samples[i].covers.end(), cover) != m_samples[i].covers.end())
                return "it holds " + cover + ", which " + m_names[i] + " holds too";
    return std::nullopt;
}

std::optional<std::string> PartialMerger::add(PartialSample sample, const std::string &name)
{
    std::optional<std::string> reason = checkWhole(sample);
    if (!reason && !m_samples.empty())
        reason = checkFit(sample);
    if (reason)
        return name + ": " + *reason;
    m_samples.push_back(std::move(sample));
    m_names.push_back(name);
    return std::nullopt;
}

std::vector<std::string> PartialMerger::headerNotes() const
{
    std::vector<std::string> notes;
    const PartialSample *firstWithHeader = nullptr;
    std::string firstName;
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        if (!m_samples[i].hasHeader)
            continue;
        if (!firstWithHeader) {
            firstWithHeader = &m_samples[i];
            firstName = m_names[i];
        } else if (m_samples[i].headerText != firstWithHeader->headerText) {
            notes.push_back(m_names[i] + ": header differs from " + firstName + "'s");
        }
    }
    return notes;
}

PartialSample PartialMerger::merged(std::uint64_t count) const
{
    std::vector<const PartialSample *> order;
    for (const PartialSample &sample : m_samples)
        order.push_back(&sample);
    std::stable_sort(order.begin(), order.end(),
                     [](const PartialSample *a, const PartialSample *b) { return firstRange(*a) < firstRange(*b); });
    PartialSample result = *order.front();
    result.covers.clear();
    result.ranges.clear();
    result.lines.clear();
    result.seen = 0;
    result.hasHeader = false;
    for (const PartialSample *sample : order) {
        result.covers.insert(result.covers.end(), sample->covers.begin(), sample->covers.end());
        result.seen += sample->seen;
        for (const PartialSample::ReadRange &range : sample->ranges)
            if (std::find(result.ranges.begin(), result.ranges.end(), range) == result.ranges.end())
                result.ranges.push_back(range);
        result.lines.insert(result.lines.end(), sample->lines.begin(), sample->lines.end());
        if (sample->hasHeader && !result.hasHeader) {
            result.hasHeader = true;
            result.headerText = sample->headerText;
            result.headerPath = sample->headerPath;
        }
    }
    if (result.probability.empty()) {
        std::sort(result.lines.begin(), result.lines.end(), byKeyThenText);
        result.count = std::min(result.count, count);
        if (result.lines.size() > result.count)
            result.lines.resize(std::size_t(result.count));
    }
    resolveNumbers(result);
    return result;
}

std::vector<std::string> PartialMerger::resolveNumbers(PartialSample &sample)
{
    std::map<std::uint64_t, std::vector<const PartialSample::ReadRange *>> byFile;
    for (const PartialSample::ReadRange &range : sample.ranges)
        byFile[range.file].push_back(&range);
    for (auto &[file, ranges] : byFile)
        std::sort(ranges.begin(), ranges.end(), [](auto *a, auto *b) { return a->bytes.begin < b->bytes.begin; });
    std::set<std::string> pending;
    for (PartialSample::Line &line : sample.lines) {
        if (!sample.withSource || line.number != 0)
            continue;
        // The lines before the range are those of the ranges that tile the file from its start up to it.
        std::uint64_t before = 0;
        std::uint64_t reached = 0;
        bool found = false;
        for (const PartialSample::ReadRange *range : byFile[line.file]) {
            if (range->bytes.begin != reached)
                break;
            if (range->bytes.begin == line.from) {
                found = true;
                break;
            }
            before += range->lines;
            reached = range->bytes.end;
        }
        if (found)
            line.number = before + line.place + 1;
        else
            pending.insert(line.path);
    }
    return {pending.begin(), pending.end()};
}
