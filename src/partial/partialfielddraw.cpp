/*
 * Draws a partition's sample by a field, one line at a time. beginSource must come before each
 * source, because it resets the field index, the header and the refusals. offer cuts the field out
 * of each line and, according to the field kind, hands the line to GroupedDraws, to a max-heap of
 * weighted keys, to a map of the K smallest key hashes, or to a plain list under --prob. takeKept
 * drains all of these in a fixed order and leaves the draw empty.
 */
#include "partial/partialfielddraw.h"

#include "draw/keyhash.h"
#include "samplers/weightedlinesampler.h"
#include "text/rangelinereader.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr std::size_t ReportedLines = 3;

// Adds a constant and then runs two xor-shift-multiply rounds, spreading every input bit over the
// whole result.
std::uint64_t mixed(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

bool byKey(const PartialFieldDraw::Kept &a, const PartialFieldDraw::Kept &b)
{
    return a.key < b.key;
}

bool inReadingOrder(const PartialFieldDraw::Kept &a, const PartialFieldDraw::Kept &b)
{
    return a.source != b.source ? a.source < b.source : a.place < b.place;
}

// Keeps the count smallest keys in heap, a max-heap by key.
void keepSmallest(std::vector<PartialFieldDraw::Kept> &heap, std::uint64_t count, PartialFieldDraw::Kept line)
{
    // K of 0 keeps nothing, and this also keeps front() from being read on an empty heap.
    if (count == 0)
        return;
    // Once the heap is full, a line enters only with a key strictly below the largest kept, so on
    // a tie the earlier line stays.
    if (heap.size() == count) {
        if (!(line.key < heap.front().key))
            return;
        // pop_heap moves the largest key to the back, where pop_back drops it.
        std::pop_heap(heap.begin(), heap.end(), byKey);
        heap.pop_back();
    }
    heap.push_back(std::move(line));
    std::push_heap(heap.begin(), heap.end(), byKey);
}

} // namespace

PartialFieldDraw::PartialFieldDraw(const PartialOptions &options)
    : m_options(options), m_splitter(options.field.delimiter, options.field.csv)
{
    if (!m_options.probability.empty())
        m_bound = KeyHash::bound(m_options.probabilityValue);
    if (m_options.field.kind == FieldPick::Kind::GroupBy)
        m_groups.emplace(m_options.count, m_options.groupMemoryLimit);
}

std::uint64_t PartialFieldDraw::lineKey(std::uint64_t seed, std::uint64_t file, std::uint64_t position)
{
    // A bijection of the position for each seed and file: no two lines of a partition share a key's source.
    return mixed(mixed(seed ^ mixed(file ^ 0x5851f42d4c957f2dULL)) ^ position);
}

std::string PartialFieldDraw::fieldName() const
{
    return m_options.field.number > 0 ? std::to_string(m_options.field.number) : "'" + m_options.field.name + "'";
}

void PartialFieldDraw::beginSource(std::size_t source, std::uint64_t file, const RangeLineReader *reader)
{
    m_source = source;
    m_file = file;
    m_reader = reader;
    // Field numbers count from 1. With number 0 the field goes by name, and useHeader sets the
    // index.
    m_field = std::size_t(m_options.field.number) - 1;
    m_fieldMissing = false;
    m_header.reset();
    m_refusals.clear();
    m_refused = 0;
}

void PartialFieldDraw::useHeader(std::string_view header)
{
    if (m_options.field.number != 0)
        return;
    const std::vector<std::string> names = m_splitter.fields(header);
    const auto found = std::find(names.begin(), names.end(), m_options.field.name);
    // A missing field records one refusal with no place, and offer then skips every line of this
    // source.
    m_fieldMissing = found == names.end();
    m_field = std::size_t(found - names.begin());
    if (m_fieldMissing)
        refuse(std::nullopt, "the header names no field " + fieldName() + "; none of its lines take part");
}

void PartialFieldDraw::takeHeader(std::string_view record)
{
    m_header = std::string(record);
    useHeader(record);
}

void PartialFieldDraw::take(std::string &&text, std::uint64_t place)
{
    // In a split, the key depends on the line's first byte as the reader reports it; without a
    // reader, on place itself.
    offer(text, place, m_reader ? m_reader->lineStart() : place);
}

void PartialFieldDraw::take(std::string_view record, std::uint64_t line)
{
    // Record lines are numbered from 1: the held place is 0-based, and the key uses the number
    // itself.
    offer(record, line - 1, line);
}

void PartialFieldDraw::refuse(std::optional<std::uint64_t> place, std::string reason)
{
    // Only refusals of lines, which have a place, are counted; those are recorded for the first
    // ReportedLines of them, while a header refusal is always recorded.
    if (place)
        ++m_refused;
    if (!place || m_refused <= ReportedLines)
        m_refusals.push_back({place, std::move(reason)});
}

void PartialFieldDraw::offer(std::string_view record, std::uint64_t place, std::uint64_t position)
{
    if (m_fieldMissing)
        return;
    std::string_view value;
    if (!m_splitter.field(record, m_field, value)) {
        const std::size_t fields = m_splitter.count(record);
        // For example: no field 3 (the line has 2 fields).
        refuse(place, "no field " + fieldName() + " (the line has " + std::to_string(fields) +
                          (fields == 1 ? " field)" : " fields)"));
        return;
    }
    const PartialOptions &o = m_options;
    switch (o.field.kind) {
    case FieldPick::Kind::GroupBy: {
        ++m_seen;
        // Keyed by line position, so the same line gets the same key however the input is split.
        m_groups->offerKeyed(value, lineKey(o.lineKeySeed, m_file, position), record, m_source, place);
        return;
    }
    case FieldPick::Kind::Weight: {
        std::string reason;
        const std::optional<double> weight = WeightedLineSampler::weightOf(value, reason);
        if (!weight) {
            refuse(place, reason);
            return;
        }
        ++m_seen;
        // A line of weight 0 takes part but is never drawn.
        if (*weight == 0 || o.count == 0)
            return;
        // u in (0, 1] in steps of 2^-53, so its logarithm is finite.
        const double u = double((lineKey(o.lineKeySeed, m_file, position) >> 11) + 1) * 0x1p-53;
        // 0 - x, not -x: u = 1 gives +0, whose bits order first, where -0's would order last.
        const double key = 0.0 - std::log(u) / *weight;
        // The comparisons below use these bits as integers, which for non-negative doubles order
        // as the values do.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(key);
        // Checking here avoids copying the record for a line the full heap would turn away.
        if (m_heap.size() < o.count || bits < m_heap.front().key)
            keepSmallest(m_heap, o.count, {bits, {}, std::string(record), m_source, place});
        return;
    }
    case FieldPick::Kind::Key: {
        ++m_seen;
        const std::uint64_t hash = KeyHash::of(value, o.field.hashSeed);
        if (!o.probability.empty()) {
            // Whether a line is kept depends on its hash alone, so every line of a kept key is
            // kept, in every partition alike.
            if (KeyHash::kept(hash, m_bound, o.probabilityValue))
                m_lines.push_back({hash, std::string(value), std::string(record), m_source, place});
            return;
        }
        if (o.count == 0)
            return;
        const std::pair<std::uint64_t, std::string_view> wanted{hash, value};
        // With K keys held, a pair above the largest is dropped without building a string. An
        // equal pair passes, so further lines of the largest kept key still join it.
        if (m_keys.size() == o.count) {
            const auto &largest = std::prev(m_keys.end())->first;
            if (std::pair<std::uint64_t, std::string_view>(largest.first, largest.second) < wanted)
                return;
        }
        auto found = m_keys.find({hash, std::string(value)});
        if (found == m_keys.end()) {
            // A new key has passed the check above and so lies strictly below the largest.
            // Removing the last entry therefore drops the old largest key together with its lines.
            found = m_keys.emplace(std::pair{hash, std::string(value)}, std::vector<Kept>()).first;
            if (m_keys.size() > o.count)
                m_keys.erase(std::prev(m_keys.end()));
        }
        found->second.push_back({hash, std::string(value), std::string(record), m_source, place});
        return;
    }
    case FieldPick::Kind::None:
        return;
    }
}

void PartialFieldDraw::takeKept(const std::function<void(Kept &)> &each)
{
    if (m_groups) {
        // One Kept is reused, with each grouped line's text moved into it before each is called.
        Kept kept;
        m_groups->take([&](GroupedDraws::Group &group) {
            for (std::size_t i = 0; i < group.lines.size(); ++i) {
                HeldLine &line = group.lines[i];
                kept = {group.keys[i], group.value, std::move(line.text), line.source, line.line};
                each(kept);
            }
        });
    }
    // The heap sorted by key gives ascending keys, the order a merge expects.
    std::sort(m_heap.begin(), m_heap.end(), byKey);
    for (Kept &kept : m_heap)
        each(kept);
    if (!m_keys.empty()) {
        std::vector<Kept> kept;
        for (auto &[key, lines] : m_keys)
            std::move(lines.begin(), lines.end(), std::back_inserter(kept));
        // Lines of all kept keys go back into reading order: by source, then by place.
        std::sort(kept.begin(), kept.end(), inReadingOrder);
        for (Kept &line : kept)
            each(line);
    }
    for (Kept &kept : m_lines)
        each(kept);
    // Cleared, so a second call gives nothing more from these containers.
    m_heap.clear();
    m_keys.clear();
    m_lines.clear();
}

std::vector<PartialFieldDraw::Kept> PartialFieldDraw::takeKept()
{
    std::vector<Kept> kept;
    takeKept([&](Kept &line) { kept.push_back(std::move(line)); });
    return kept;
}
