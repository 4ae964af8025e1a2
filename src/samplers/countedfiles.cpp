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
} // namespace

struct CountedFiles::Scatter
{
    ShuffleOrder &order;
    BucketSpill &spill;
    const std::vector<std::uint32_t> &positions; // empty when the order draws the buckets
    std::uint64_t bucketLines;
    const std::function<bool()> &keepGoing;
    std::unique_ptr<char[]> buffer{new char[ScatterRead]};
    std::uint64_t sinceAsked = 0; // bytes read since keepGoing was last asked
    bool stopped = false;

    void add(std::uint64_t place, const char *text, std::uint64_t offset, std::uint64_t length)
    {
        RecordHead head{place, 0, length <= CountedFiles::HeldLineLength ? std::uint32_t(length) : Located};
        std::size_t bucket = 0;
        if (positions.empty()) {
            bucket = std::size_t(order.scatter(spill.buckets()));
        } else {
            const std::uint32_t position = positions[std::size_t(place)];
            bucket = std::size_t(position / bucketLines);
            head.slot = std::uint32_t(position % bucketLines);
        }
        spill.append(bucket, reinterpret_cast<const char *>(&head), sizeof head);
        if (head.length != Located) {
            spill.append(bucket, text, std::size_t(length));
        } else {
            const LocatedSpan span{offset, length};
            spill.append(bucket, reinterpret_cast<const char *>(&span), sizeof span);
        }
    }
};

bool CountedFiles::writeEveryLine(ShuffleOrder &order, const std::function<bool()> &keepGoing, std::size_t bucketBytes)
{
    if (m_lines == 0)
        return true;
    const std::uint64_t recordBytes = m_bytes + m_lines * sizeof(RecordHead);
    const std::uint64_t buckets = std::clamp<std::uint64_t>((recordBytes + bucketBytes - 1) / std::max<std::size_t>(bucketBytes, 1), 1,
                                                            std::min(MostBuckets, m_lines));
    std::vector<std::uint32_t> positions;
    if (order.held())
        positions = order.takePositions();
    const std::uint64_t bucketLines = (m_lines + buckets - 1) / buckets;
    BucketSpill spill(std::size_t(buckets), std::clamp<std::size_t>(BufferBudget / std::size_t(buckets), 4096, 1024 * 1024));
    Scatter scatter{order, spill, positions, bucketLines, keepGoing};
    for (std::size_t source = 0; source < m_files.size() && !scatter.stopped; ++source) {
        this->scatter(source, scatter);
        if (!m_files[source].kept)
            m_files[source].file.reset();
    }
    if (scatter.stopped)
        return false;
    positions = std::vector<std::uint32_t>();
    scatter.buffer.reset();

    std::string bytes;
    std::vector<std::size_t> records;
    std::size_t source = 0;
    for (std::size_t bucket = 0; bucket < spill.buckets(); ++bucket) {
        spill.take(bucket, bytes);
        records.clear();
        if (order.held())
            records.resize(std::size_t(std::min(bucketLines, m_lines - std::min(m_lines, bucket * bucketLines))));
        for (std::size_t at = 0; at < bytes.size();) {
            RecordHead head;
            std::memcpy(&head, bytes.data() + at, sizeof head);
            if (order.held())
                records[head.slot] = at;
            else
                records.push_back(at);
            at += sizeof head + (head.length == Located ? sizeof(LocatedSpan) : head.length);
        }
        if (!order.held())
            order.shuffleBucket(records);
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
            into.add(owner.first, "", 0, 0);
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
        into.add(owner.first + line, text, start, LineRule::textLength(bytes, last));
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
