#include "samplers/countedfiles.h"

#include "draw/shuffleorder.h"
#include "input/bucketspill.h"
#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "platform/temporaryfile.h"
#include "samplers/pickedrows.h"
#include "text/linerule.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

CountedFiles::CountedFiles(PickedRows &rows, LineCounter &counter) : m_rows(rows), m_counter(counter) {}

std::shared_ptr<InputFile> CountedFiles::copyStream(InputFile &file, const ReadProgress &progress)
{
    TemporaryFile spill;
    std::vector<char> buffer(LineCounter::BufferSize);
    for (;;) {
        const std::size_t got = file.read(buffer.data(), buffer.size());
        spill.write(buffer.data(), got);
        if (progress && !progress(got))
            return nullptr;
        if (got < buffer.size())
            break;
    }
    const int descriptor = spill.duplicateDescriptor();
    // The copy shares the writes' offset: counting reads it from its start.
    ::lseek(descriptor, 0, SEEK_SET);
    return std::make_shared<InputFile>(descriptor, file.path());
}

std::size_t CountedFiles::add(const LineIndex &index, std::shared_ptr<InputFile> file)
{
    File &added = m_files.emplace_back();
    added.index = index;
    added.kept = file != nullptr;
    added.file = std::move(file);
    added.first = m_lines;
    m_lines += index.entryCount();
    m_bytes += index.size;
    return m_files.size() - 1;
}

std::size_t CountedFiles::partSize() const
{
    const std::uint64_t average = m_lines == 0 ? 0 : m_bytes / m_lines;
    const std::uint64_t perLine = std::min<std::uint64_t>(average, HeldLineLength) + sizeof(Found) + 8;
    return std::size_t(std::clamp<std::uint64_t>(HeldBudget / perLine, 1024, std::uint64_t(1) << 21));
}

const std::shared_ptr<InputFile> &CountedFiles::open(std::size_t source)
{
    File &owner = m_files[source];
    if (owner.file)
        return owner.file;
    auto file = std::make_shared<InputFile>(owner.index.path);
    if (file->identity().device != owner.index.identity.device || file->identity().inode != owner.index.identity.inode)
        file->failChanged();
    // Growth is harmless, since only the counted bytes are used; a shrunk file is not what was counted any more.
    if (!file->holdsAtLeast(owner.index.identity, owner.index.size))
        file->failShrank();
    owner.file = std::move(file);
    return owner.file;
}

void CountedFiles::locate(const std::vector<std::uint64_t> &places)
{
    std::vector<std::uint64_t> sorted(places);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    m_slots.resize(places.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        m_slots[i] =
            std::uint32_t(std::lower_bound(sorted.begin(), sorted.end(), places[i]) - sorted.begin());
    // Files reopened for this part only are closed once it was written; the kept ones stay open.
    for (File &file : m_files)
        if (!file.kept)
            file.file.reset();
    m_found.assign(sorted.size(), Found());
    m_held.clear();
    std::vector<std::uint64_t> lines;
    std::size_t at = 0;
    while (at < sorted.size()) {
        const auto owner = std::upper_bound(m_files.begin(), m_files.end(), sorted[at],
                                            [](std::uint64_t place, const File &file) { return place < file.first; });
        const std::size_t source = std::size_t(owner - m_files.begin()) - 1;
        const File &file = m_files[source];
        const std::uint64_t end = file.first + file.index.entryCount();
        lines.clear();
        const std::size_t from = at;
        for (; at < sorted.size() && sorted[at] < end; ++at)
            lines.push_back(sorted[at] - file.first);
        const LineCounter::Located located = m_counter.locateLines(*open(source), file.index, lines, HeldLineLength);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Found &found = m_found[from + i];
            found.offset = located.spans[i].offset;
            found.length = located.spans[i].length;
            found.file = source;
            found.line = lines[i];
            if (located.heldAt[i] != LineCounter::NotHeld) {
                found.heldAt = m_held.size();
                m_held.append(located.held, located.heldAt[i], std::size_t(found.length));
            }
        }
    }
}

void CountedFiles::write(std::size_t i)
{
    const Found &found = m_found[m_slots[i]];
    File &file = m_files[found.file];
    if (found.heldAt != LineCounter::NotHeld)
        m_rows.addLine(std::string_view(m_held).substr(found.heldAt, std::size_t(found.length)), file.index.path,
                       found.line + 1);
    else
        m_rows.addLocatedLine(open(found.file), file.index, found.line + 1, found.offset, found.length);
}

void CountedFiles::writeAll(const std::vector<std::uint64_t> &places)
{
    locate(places);
    for (std::size_t i = 0; i < places.size(); ++i)
        write(i);
}

bool CountedFiles::writeInParts(std::uint64_t count, const std::function<std::uint64_t(std::uint64_t)> &placeAt,
                                const std::function<bool()> &keepGoing)
{
    const std::size_t part = partSize();
    std::vector<std::uint64_t> places;
    for (std::uint64_t done = 0; done < count;) {
        places.resize(std::size_t(std::min<std::uint64_t>(part, count - done)));
        for (std::size_t i = 0; i < places.size(); ++i)
            places[i] = placeAt(done + i);
        writeAll(places);
        done += places.size();
        if (!keepGoing())
            return false;
    }
    return true;
}

namespace {
constexpr std::size_t ScatterRead = 1024 * 1024;
// The buckets' buffers together, and the most buckets: a bucket holds at least a few of its buffers' worth.
constexpr std::size_t BufferBudget = 16 * 1024 * 1024;
constexpr std::uint64_t MostBuckets = 4096;
// A record's text length that says the line is too long to be held: its offset and length follow instead.
constexpr std::uint32_t Located = UINT32_MAX;

// The head of a line's record in its bucket: the text (held) or the line's offset and length in its file follow.
struct RecordHead
{
    std::uint64_t place;
    std::uint32_t slot; // its position within the bucket, when the order is held
    std::uint32_t length;
};
struct LocatedSpan
{
    std::uint64_t offset;
    std::uint64_t length;
};

// A line's record in a bucket: its head, then its text, or where it lies when it is too long to hold.
void appendRecord(BucketSpill &spill, std::size_t bucket, std::uint64_t place, std::uint32_t slot, const char *text,
                  std::uint64_t offset, std::uint64_t length)
{
    const RecordHead head{place, slot, length <= CountedFiles::HeldLineLength ? std::uint32_t(length) : Located};
    spill.append(bucket, reinterpret_cast<const char *>(&head), sizeof head);
    if (head.length != Located) {
        spill.append(bucket, text, std::size_t(length));
    } else {
        const LocatedSpan span{offset, length};
        spill.append(bucket, reinterpret_cast<const char *>(&span), sizeof span);
    }
}

// Enough buckets that each holds about bucketBytes of items' bytes, and at most one an item.
std::size_t bucketsFor(std::uint64_t bytes, std::uint64_t items, std::size_t bucketBytes)
{
    const std::uint64_t size = std::max<std::size_t>(bucketBytes, 1);
    return std::size_t(std::clamp<std::uint64_t>((bytes + size - 1) / size, 1, std::max<std::uint64_t>(1, std::min(MostBuckets, items))));
}

// A bucket's buffer: the budget shared out, so that a few buckets of a small input never reach the temporary file.
std::size_t bufferFor(std::size_t buckets)
{
    return std::clamp<std::size_t>(BufferBudget / buckets, 4096, BufferBudget);
}

// A place asked for at an output position, sorted into buckets by place.
struct PlaceWanted
{
    std::uint64_t place;
    std::uint64_t position;
};

} // namespace

struct CountedFiles::Scatter
{
    // Takes each line of the files in turn: its place, its text within the bytes read (valid for the call), its
    // offset in its file and its length.
    std::function<void(std::uint64_t place, const char *text, std::uint64_t offset, std::uint64_t length)> line;
    const std::function<bool()> &keepGoing;
    std::unique_ptr<char[]> buffer{new char[ScatterRead]};
    std::uint64_t sinceAsked = 0; // bytes read since keepGoing was last asked
    bool stopped = false;
};

bool CountedFiles::scatterAll(Scatter &scatter)
{
    for (std::size_t source = 0; source < m_files.size() && !scatter.stopped; ++source) {
        this->scatter(source, scatter);
        if (!m_files[source].kept)
            m_files[source].file.reset();
    }
    return !scatter.stopped;
}

bool CountedFiles::writeEveryLine(ShuffleOrder &order, const std::function<bool()> &keepGoing, std::size_t bucketBytes)
{
    if (m_lines == 0)
        return true;
    const std::size_t buckets = bucketsFor(m_bytes + m_lines * sizeof(RecordHead), m_lines, bucketBytes);
    std::vector<std::uint32_t> positions;
    if (order.held())
        positions = order.takePositions();
    const std::uint64_t bucketLines = (m_lines + buckets - 1) / buckets;
    BucketSpill spill(buckets, bufferFor(buckets));
    Scatter scatter{[&](std::uint64_t place, const char *text, std::uint64_t offset, std::uint64_t length) {
                        if (positions.empty()) {
                            appendRecord(spill, std::size_t(order.scatter(buckets)), place, 0, text, offset, length);
                            return;
                        }
                        const std::uint32_t position = positions[std::size_t(place)];
                        appendRecord(spill, std::size_t(position / bucketLines), place,
                                     std::uint32_t(position % bucketLines), text, offset, length);
                    },
                    keepGoing};
    if (!scatterAll(scatter))
        return false;
    positions = std::vector<std::uint32_t>();
    scatter.buffer.reset();
    return writeBuckets(spill, m_lines, bucketLines, order.held() ? nullptr : &order, keepGoing);
}

bool CountedFiles::writePlaces(std::vector<std::uint64_t> places, const std::function<bool()> &keepGoing,
                               std::size_t bucketBytes)
{
    const std::uint64_t count = places.size();
    if (count == 0)
        return true;
    // A part's worth is located at once: its lines are read where they lie, block by block.
    if (count <= partSize()) {
        writeAll(places);
        return keepGoing();
    }
    // The places are sorted into buckets by place, for the files to be read through once in their order; each
    // line asked for goes on into a bucket of the output by its position, as a whole shuffle's lines do.
    const std::size_t placeBuckets = bucketsFor(count * sizeof(PlaceWanted), count, bucketBytes);
    const std::uint64_t placeLines = (m_lines + placeBuckets - 1) / placeBuckets;
    BucketSpill wanted(placeBuckets, bufferFor(placeBuckets));
    for (std::uint64_t i = 0; i < count; ++i) {
        const PlaceWanted item{places[std::size_t(i)], i};
        if (item.place >= m_lines)
            throw std::out_of_range("a place beyond the counted lines");
        wanted.append(std::size_t(item.place / placeLines), reinterpret_cast<const char *>(&item), sizeof item);
    }
    places = std::vector<std::uint64_t>();

    const std::uint64_t average = m_bytes / std::max<std::uint64_t>(m_lines, 1);
    const std::size_t buckets =
        bucketsFor(count * (sizeof(RecordHead) + std::min<std::uint64_t>(average, HeldLineLength)), count, bucketBytes);
    const std::uint64_t bucketLines = (count + buckets - 1) / buckets;
    BucketSpill spill(buckets, bufferFor(buckets));
    std::string bytes;
    std::vector<PlaceWanted> due; // the places of the bucket being read, ascending
    std::size_t next = 0;
    std::size_t taken = 0; // place buckets taken back
    Scatter scatter{[&](std::uint64_t place, const char *text, std::uint64_t offset, std::uint64_t length) {
                        while (next == due.size() && taken < placeBuckets) {
                            wanted.take(taken++, bytes);
                            due.resize(bytes.size() / sizeof(PlaceWanted));
                            std::memcpy(due.data(), bytes.data(), due.size() * sizeof(PlaceWanted));
                            std::sort(due.begin(), due.end(), [](const PlaceWanted &a, const PlaceWanted &b) {
                                return a.place < b.place;
                            });
                            next = 0;
                        }
                        for (; next < due.size() && due[next].place == place; ++next) {
                            const std::uint64_t position = due[next].position;
                            appendRecord(spill, std::size_t(position / bucketLines), place,
                                         std::uint32_t(position % bucketLines), text, offset, length);
                        }
                    },
                    keepGoing};
    if (!scatterAll(scatter))
        return false;
    scatter.buffer.reset();
    due = std::vector<PlaceWanted>();
    return writeBuckets(spill, count, bucketLines, nullptr, keepGoing);
}

bool CountedFiles::writeBuckets(BucketSpill &spill, std::uint64_t count, std::uint64_t bucketLines, ShuffleOrder *drawn,
                                const std::function<bool()> &keepGoing)
{
    std::string bytes;
    std::vector<std::size_t> records;
    std::size_t source = 0;
    for (std::size_t bucket = 0; bucket < spill.buckets(); ++bucket) {
        spill.take(bucket, bytes);
        records.clear();
        if (!drawn)
            records.resize(std::size_t(std::min(bucketLines, count - std::min<std::uint64_t>(count, bucket * bucketLines))));
        for (std::size_t at = 0; at < bytes.size();) {
            RecordHead head;
            std::memcpy(&head, bytes.data() + at, sizeof head);
            if (!drawn)
                records[head.slot] = at;
            else
                records.push_back(at);
            at += sizeof head + (head.length == Located ? sizeof(LocatedSpan) : head.length);
        }
        if (drawn)
            drawn->shuffleBucket(records);
        for (const std::size_t at : records) {
            RecordHead head;
            std::memcpy(&head, bytes.data() + at, sizeof head);
            const File *file = &m_files[source];
            if (head.place < file->first || head.place >= file->first + file->index.entryCount()) {
                source = std::size_t(std::upper_bound(m_files.begin(), m_files.end(), head.place,
                                                      [](std::uint64_t place, const File &file) {
                                                          return place < file.first;
                                                      }) -
                                     m_files.begin()) -
                         1;
                file = &m_files[source];
            }
            const std::uint64_t number = head.place - file->first + 1;
            if (head.length != Located) {
                m_rows.addLine(std::string_view(bytes.data() + at + sizeof head, head.length), file->index.path, number);
            } else {
                LocatedSpan span;
                std::memcpy(&span, bytes.data() + at + sizeof head, sizeof span);
                m_rows.addLocatedLine(open(source), file->index, number, span.offset, span.length);
            }
        }
        // Files opened again for long lines are closed with each bucket: there may be more than can be open.
        for (File &file : m_files)
            if (!file.kept)
                file.file.reset();
        if (!keepGoing())
            return false;
    }
    return true;
}

void CountedFiles::scatter(std::size_t source, Scatter &into)
{
    const File &owner = m_files[source];
    const LineIndex &index = owner.index;
    const std::uint64_t lines = index.entryCount();
    const std::uint64_t size = index.size;
    // An empty file holds one empty line.
    if (size == 0) {
        if (lines > 0)
            into.line(owner.first, "", 0, 0);
        return;
    }
    InputFile &input = *open(source);
    char *buffer = into.buffer.get();
    std::uint64_t base = 0; // the file's offset of buffer[0]
    std::size_t have = 0;
    std::size_t at = 0;
    std::uint64_t line = 0;
    // Keeps what is left unread and reads on after it.
    const auto fill = [&] {
        const std::size_t rest = have - at;
        std::memmove(buffer, buffer + at, rest);
        base += at;
        at = 0;
        have = rest;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(ScatterRead - rest, size - (base + rest)));
        if (input.readAt(buffer + rest, want, base + rest) != want)
            input.failShrank();
        have += want;
        into.sinceAsked += want;
        if (into.sinceAsked >= 64 * ScatterRead) {
            into.sinceAsked = 0;
            into.stopped = !into.keepGoing();
        }
    };
    const auto add = [&](std::uint64_t start, const char *text, std::uint64_t bytes, char last) {
        if (line >= lines)
            input.failChanged();
        into.line(owner.first + line, text, start, LineRule::textLength(bytes, last));
        ++line;
    };
    while (base + at < size && !into.stopped) {
        const char *feed = at < have ? static_cast<const char *>(std::memchr(buffer + at, '\n', have - at)) : nullptr;
        if (feed) {
            const std::size_t end = std::size_t(feed - buffer);
            add(base + at, buffer + at, end - at, end > at ? buffer[end - 1] : 0);
            at = end + 1;
            continue;
        }
        if (base + have >= size) {
            // The last line, which has no line feed.
            add(base + at, buffer + at, have - at, buffer[have - 1]);
            at = have;
            break;
        }
        if (at > 0 || have < ScatterRead) {
            fill();
            continue;
        }
        // A line longer than the buffer: its end is looked for further on, and its text is copied from the file
        // when it is written.
        const std::uint64_t start = base;
        char last = buffer[have - 1];
        std::uint64_t end = size;
        base += have;
        have = at = 0;
        while (base < size) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(ScatterRead, size - base));
            if (input.readAt(buffer, want, base) != want)
                input.failShrank();
            const char *next = static_cast<const char *>(std::memchr(buffer, '\n', want));
            if (next) {
                const std::size_t found = std::size_t(next - buffer);
                end = base + found;
                if (found > 0)
                    last = buffer[found - 1];
                have = want;
                at = found + 1;
                break;
            }
            last = buffer[want - 1];
            base += want;
        }
        add(start, nullptr, end - start, last);
    }
    if (!into.stopped && line != lines)
        input.failChanged();
}
