/*
 * Checks partials as they are added and merges them into the draw of one run over all their
 * partitions. add runs checkWhole on every partial and, from the second on, checkFit against the
 * first, storing only those that pass along with their names. merged needs at least one stored
 * partial. It orders them by first split range, concatenates their covers, ranges, lines and seen
 * counts, and redoes the draw for the kind: smallest keys, K per group, or the K smallest key
 * pairs; --prob lines stay as they are. resolveNumbers then fills in line numbers where a file's
 * ranges tile it from the start.
 */
#include "partial/partialmerger.h"

#include "draw/keyhash.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <set>
#include <tuple>

namespace {

bool byKeyThenText(const PartialSample::Line &a, const PartialSample::Line &b)
{
    // Key first, with ties broken by text and then by the source fields. This gives a total order,
    // so the sorted result does not depend on the order of the partials.
    return std::tie(a.key, a.text, a.path, a.number, a.file, a.from, a.place) <
           std::tie(b.key, b.text, b.path, b.number, b.file, b.from, b.place);
}

// The first range of a split partial, for putting kept lines in input order.
std::uint64_t firstRange(const PartialSample &sample)
{
    // Covers that are not split ranges leave UINT64_MAX, which sorts such partials after the split
    // ones; covers split 3 and split 7 give 3.
    std::uint64_t first = UINT64_MAX;
    for (const std::string &cover : sample.covers)
        if (cover.rfind("split ", 0) == 0)
            first = std::min<std::uint64_t>(first, std::stoull(cover.substr(6)));
    return first;
}

std::string kindOption(const PartialSample &s)
{
    // The delimiter is shown only when it is not the default (comma under --csv, tab otherwise),
    // as its byte value from 0 to 255.
    const std::string field =
        (s.fieldNamed ? "'" + s.field + "'" : s.field) + (s.csv ? " --csv" : "") +
        (s.delimiter != (s.csv ? ',' : '\t') ? " -d " + std::to_string(int(std::uint8_t(s.delimiter))) : "");
    switch (s.kind) {
    case PartialSample::Kind::Lines:
        break;
    case PartialSample::Kind::GroupBy:
        return " --group-by " + field;
    case PartialSample::Kind::Weight:
        return " --weight " + field;
    case PartialSample::Kind::Key:
        return " --key " + field + " (hash seed " + std::to_string(s.hashSeed) + ")";
    }
    return "";
}

// Why the lines of a partial by a field are not what its draw keeps, or nothing.
std::optional<std::string> checkFieldLines(const PartialSample &sample)
{
    const std::vector<PartialSample::Line> &lines = sample.lines;
    switch (sample.kind) {
    case PartialSample::Kind::Lines:
        break;
    case PartialSample::Kind::Weight:
        if (lines.size() > std::min<std::uint64_t>(sample.count, sample.seen))
            return "it holds " + std::to_string(lines.size()) + " lines, more than K or the lines seen";
        if (!std::is_sorted(lines.begin(), lines.end(), byKeyThenText))
            return "its lines are not in key order";
        break;
    case PartialSample::Kind::GroupBy: {
        std::unordered_map<std::string, std::uint64_t> held;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Lines of one group must be adjacent: the values a, a, b, a fail at the fourth line,
            // because group a was already held.
            const bool sameGroup = i > 0 && lines[i].value == lines[i - 1].value;
            if (!sameGroup && held.count(lines[i].value))
                return "its group '" + lines[i].value + "' comes in two places";
            if (++held[lines[i].value] > sample.count)
                return "its group '" + lines[i].value + "' holds more than K lines";
            if (sameGroup && byKeyThenText(lines[i], lines[i - 1]))
                return "the lines of its group '" + lines[i].value + "' are not in key order";
        }
        if (lines.size() > sample.seen)
            return "it keeps more lines than it saw";
        break;
    }
    case PartialSample::Kind::Key: {
        std::set<std::pair<std::uint64_t, std::string>> keys;
        for (const PartialSample::Line &line : lines) {
            // The hash is recomputed from the value and the hash seed, so a key changed in the
            // file is caught.
            if (line.key != KeyHash::of(line.value, sample.hashSeed))
                return "the hash of its key '" + line.value + "' is not the key's";
            keys.insert({line.key, line.value});
        }
        // The K limit holds only under -n; under --prob any number of keys may be kept.
        if (sample.probability.empty() && keys.size() > sample.count)
            return "it holds the lines of " + std::to_string(keys.size()) + " keys, more than K";
        if (lines.size() > sample.seen)
            return "it keeps more lines than it saw";
        break;
    }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> PartialMerger::checkWhole(const PartialSample &sample)
{
    if (sample.covers.empty())
        return "it names no partition";
    if (sample.kind != PartialSample::Kind::Lines) {
        if (std::optional<std::string> reason = checkFieldLines(sample))
            return reason;
    } else if (sample.probability.empty()) {
        // A uniform draw with -n keeps exactly min(K, seen) lines: K of 10 over 4 seen lines must
        // hold 4.
        if (sample.lines.size() != std::min<std::uint64_t>(sample.count, sample.seen))
            return "it holds " + std::to_string(sample.lines.size()) +
                   " lines, not the smaller of K and the lines seen";
        if (!std::is_sorted(sample.lines.begin(), sample.lines.end(), byKeyThenText))
            return "its lines are not in key order";
    } else if (sample.lines.size() > sample.seen) {
        return "it keeps more lines than it saw";
    }
    // Ranges count from 0, so with splitParts 4 a cover of split 4 is refused; a splitParts of 0
    // skips this check.
    for (const std::string &cover : sample.covers)
        if (sample.splitParts != 0 && cover.rfind("split ", 0) == 0 &&
            std::stoull(cover.substr(6)) >= sample.splitParts)
            return "it names range " + cover.substr(6) + " of a split into " + std::to_string(sample.splitParts);
    return std::nullopt;
}

std::optional<std::string> PartialMerger::checkFit(const PartialSample &sample) const
{
    const PartialSample &first = m_samples.front();
    // Gathers every option the draw depends on into one string, so any difference shows both
    // settings, for example -n 10 --header against -n 10.
    const auto option = [](const PartialSample &s) {
        return (s.probability.empty() ? "-n " + std::to_string(s.count) : "--prob " + s.probability) +
               (s.skipEmpty ? " --skip-empty" : "") + (s.withSource ? " --with-source" : "") +
               (s.header ? " --header" : "") + kindOption(s);
    };
    if (option(sample) != option(first))
        return "it was made with " + option(sample) + ", " + m_names.front() + " with " + option(first);
    if (sample.splitParts != first.splitParts || sample.splitBytes != first.splitBytes ||
        sample.splitFiles != first.splitFiles)
        return "its split (" + std::to_string(sample.splitParts) + " ranges of " + std::to_string(sample.splitBytes) +
               " bytes in " + std::to_string(sample.splitFiles) + " files) is not " + m_names.front() + "'s (" +
               std::to_string(first.splitParts) + " of " + std::to_string(first.splitBytes) + " bytes in " +
               std::to_string(first.splitFiles) + " files)";
    // The first partial is compared too, so no partition is held twice anywhere.
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        for (const std::string &cover : sample.covers)
            if (std::find(m_samples[i].covers.begin(), m_samples[i].covers.end(), cover) != m_samples[i].covers.end())
                return "it holds " + cover + ", which " + m_names[i] + " holds too";
    return std::nullopt;
}

std::optional<std::string> PartialMerger::add(PartialSample sample, const std::string &name)
{
    std::optional<std::string> reason = checkWhole(sample);
    // The first partial passes checkWhole alone and sets the options the later ones must match.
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
        // Partials without a header are skipped; a differing header only adds a note and never
        // refuses a partial.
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
    // Stable, so partials with equal first ranges, including all those that are not split, keep
    // the order they were added in.
    std::stable_sort(order.begin(), order.end(),
                     [](const PartialSample *a, const PartialSample *b) { return firstRange(*a) < firstRange(*b); });
    // The first partial in order supplies the options; its lists and counts are cleared and
    // rebuilt from all partials.
    PartialSample result = *order.front();
    result.covers.clear();
    result.ranges.clear();
    result.lines.clear();
    result.seen = 0;
    result.hasHeader = false;
    for (const PartialSample *sample : order) {
        result.covers.insert(result.covers.end(), sample->covers.begin(), sample->covers.end());
        result.seen += sample->seen;
        // A range read by more than one partial is kept once.
        for (const PartialSample::ReadRange &range : sample->ranges)
            if (std::find(result.ranges.begin(), result.ranges.end(), range) == result.ranges.end())
                result.ranges.push_back(range);
        result.lines.insert(result.lines.end(), sample->lines.begin(), sample->lines.end());
        // The header is taken from the first partial in order that has one.
        if (sample->hasHeader && !result.hasHeader) {
            result.hasHeader = true;
            result.headerText = sample->headerText;
            result.headerPath = sample->headerPath;
        }
    }
    if (result.probability.empty())
        result.count = std::min(result.count, count);
    switch (result.kind) {
    case PartialSample::Kind::Lines:
    case PartialSample::Kind::Weight:
        if (result.probability.empty()) {
            // Each partial kept its own K smallest keys, so the K smallest of the union are the K
            // smallest over everything.
            std::sort(result.lines.begin(), result.lines.end(), byKeyThenText);
            if (result.lines.size() > result.count)
                result.lines.resize(std::size_t(result.count));
        }
        break;
    case PartialSample::Kind::GroupBy:
        keepPerGroup(result);
        break;
    case PartialSample::Kind::Key:
        if (result.probability.empty())
            keepSmallestKeys(result);
        break;
    }
    resolveNumbers(result);
    return result;
}

void PartialMerger::keepPerGroup(PartialSample &sample)
{
    // The groups in the order of their first lines over the partials in their order: a split's ranges in input
    // order, so the order of one run over everything.
    std::unordered_map<std::string, std::size_t> groupOf;
    std::vector<std::vector<PartialSample::Line>> groups;
    for (PartialSample::Line &line : sample.lines) {
        // try_emplace returns the group's existing index, or the next one for a value seen for the
        // first time.
        const auto [found, added] = groupOf.try_emplace(line.value, groups.size());
        if (added)
            groups.emplace_back();
        groups[found->second].push_back(std::move(line));
    }
    sample.lines.clear();
    for (std::vector<PartialSample::Line> &group : groups) {
        // Each group is cut to its K smallest keys, and the groups stay in order of first
        // appearance.
        std::sort(group.begin(), group.end(), byKeyThenText);
        if (group.size() > sample.count)
            group.resize(std::size_t(sample.count));
        std::move(group.begin(), group.end(), std::back_inserter(sample.lines));
    }
}

void PartialMerger::keepSmallestKeys(PartialSample &sample)
{
    // The count smallest (hash, key) pairs of all; their lines stay in input order.
    std::set<std::pair<std::uint64_t, std::string>> keys;
    for (const PartialSample::Line &line : sample.lines) {
        keys.insert({line.key, line.value});
        // Drops the largest pair after each insert, so the set never holds more than K; repeated
        // lines of one key do not grow it.
        if (keys.size() > sample.count)
            keys.erase(std::prev(keys.end()));
    }
    // erase_if keeps the remaining lines in their order, which is input order.
    std::erase_if(sample.lines,
                  [&](const PartialSample::Line &line) { return !keys.count({line.key, line.value}); });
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
        // Only --with-source lines without a number yet need one.
        if (!sample.withSource || line.number != 0)
            continue;
        // The lines before the range are those of the ranges that tile the file from its start up to it.
        std::uint64_t before = 0;
        std::uint64_t reached = 0;
        bool found = false;
        for (const PartialSample::ReadRange *range : byFile[line.file]) {
            // A gap, including a first range that does not start at byte 0, leaves the count
            // unknown.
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
    // The paths of lines left without a number, each once and sorted.
    return {pending.begin(), pending.end()};
}
