#include "draw/pendingrows.h"

#include "core/failure.h"
#include "platform/temporaryfile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t BlockSize = 256 * 1024;
// Rows handed over at once; their views cost a few bytes each.
constexpr std::size_t BatchRows = 4096;
// The rows' room grows by doubling up to SmallRoom, then goes to BlockRoom at once.
constexpr std::size_t SmallRoom = 64 * 1024;
constexpr std::size_t BlockRoom = 1024 * 1024;
constexpr std::size_t MaxNumberBytes = 10;

// What a record holds. A record starts with its payload's size and kind as one number, size * 4 + kind; a row with
// a source has its line next; then comes the payload, a row's text or a path.
enum Kind : unsigned { RowRecord = 0, SourcedRowRecord = 1, PathRecord = 2 };

std::size_t putNumber(char *to, std::uint64_t number)
{
    std::size_t size = 0;
    for (; number >= 0x80; number >>= 7)
        to[size++] = char(number | 0x80);
    to[size++] = char(number);
    return size;
}

bool takeNumber(std::string_view bytes, std::size_t &at, std::uint64_t &number)
{
    number = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        if (at == bytes.size())
            return false;
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        number |= std::uint64_t(byte & 0x7f) << shift;
        if (byte < 0x80)
            return true;
    }
    return true;
}

struct Record
{
    Kind kind = RowRecord;
    std::string_view payload;
    std::uint64_t line = 0;
};

// The record at the front of bytes and its size; 0 when bytes hold only part of it, wanted then being its size
// when that is known.
std::size_t takeRecord(std::string_view bytes, Record &record, std::size_t &wanted)
{
    std::size_t at = 0;
    std::uint64_t head = 0;
    if (!takeNumber(bytes, at, head))
        return 0;
    record.kind = Kind(head & 3);
    record.line = 0;
    if (record.kind == SourcedRowRecord && !takeNumber(bytes, at, record.line))
        return 0;
    const std::uint64_t size = head >> 2;
    if (size > bytes.size() - at) {
        wanted = std::size_t(at + size);
        return 0;
    }
    record.payload = bytes.substr(at, std::size_t(size));
    return at + std::size_t(size);
}

[[noreturn]] void endedEarly()
{
    throw Failure(Failure::PathFileAccessError,
                  "Path/File access error: a temporary file ended early: " + TemporaryFile::folder());
}

} // namespace

// Reads the records back in order, a block at a time: the file's bytes, then those still held after them.
class PendingRows::Reader
{
public:
    Reader(const TemporaryFile &file, std::string_view held)
        : m_file(file), m_held(held), m_end(file.size() + held.size()), m_buffer(BlockSize, '\0')
    {
    }

    // The bytes loaded and not yet taken.
    std::string_view bytes() const { return std::string_view(m_buffer).substr(m_used, m_filled - m_used); }
    void take(std::size_t count) { m_used += count; }

    // Loads more behind the bytes not yet taken, wanted of them at least when the rows hold that many; false when
    // everything was loaded.
    bool load(std::size_t wanted)
    {
        if (m_offset == m_end)
            return false;
        const std::size_t left = m_filled - m_used;
        std::memmove(m_buffer.data(), m_buffer.data() + m_used, left);
        m_filled = left;
        m_used = 0;
        if (m_buffer.size() < std::max(wanted, left + 1))
            m_buffer.resize(std::max(wanted, 2 * left));
        while (m_filled < m_buffer.size() && m_offset < m_end) {
            const std::size_t room = m_buffer.size() - m_filled;
            std::size_t got = 0;
            if (m_offset < m_file.size()) {
                got = m_file.readAt(m_buffer.data() + m_filled,
                                    std::size_t(std::min<std::uint64_t>(room, m_file.size() - m_offset)), m_offset);
                if (got == 0)
                    endedEarly();
            } else {
                const auto at = std::size_t(m_offset - m_file.size());
                got = std::min(room, m_held.size() - at);
                std::memcpy(m_buffer.data() + m_filled, m_held.data() + at, got);
            }
            m_filled += got;
            m_offset += got;
        }
        return true;
    }

private:
    const TemporaryFile &m_file;
    std::string_view m_held;
    std::uint64_t m_end;
    std::string m_buffer;
    std::uint64_t m_offset = 0;
    std::size_t m_filled = 0;
    std::size_t m_used = 0;
};

PendingRows::PendingRows(std::size_t memoryLimit) : m_limit(memoryLimit) {}

PendingRows::~PendingRows()
{
    MemoryBlock::give(m_bytes, m_room);
}

void PendingRows::addRow(std::string_view text)
{
    char head[MaxNumberBytes];
    const std::size_t headSize = putNumber(head, (std::uint64_t(text.size()) << 2) | RowRecord);
    makeRoom(headSize + text.size());
    hold(head, headSize);
    putBytes(text);
    ++m_count;
}

void PendingRows::add(std::string_view text, std::string_view path, std::uint64_t line)
{
    // A path is written once for the rows that follow from it, not once a row.
    if (!m_hasPath || path != m_lastPath) {
        char head[MaxNumberBytes];
        const std::size_t headSize = putNumber(head, (std::uint64_t(path.size()) << 2) | PathRecord);
        makeRoom(headSize + path.size());
        hold(head, headSize);
        putBytes(path);
        m_lastPath.assign(path);
        m_hasPath = true;
    }
    char head[2 * MaxNumberBytes];
    std::size_t headSize = putNumber(head, (std::uint64_t(text.size()) << 2) | SourcedRowRecord);
    headSize += putNumber(head + headSize, line);
    makeRoom(headSize + text.size());
    hold(head, headSize);
    putBytes(text);
    ++m_count;
}

void PendingRows::append(PendingRows &other)
{
    // The first rows are taken over with their room, not copied.
    if (m_count == 0 && !m_file && !other.m_file && other.m_held <= m_limit) {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_held, other.m_held);
        std::swap(m_room, other.m_room);
        m_lastPath.swap(other.m_lastPath);
        m_hasPath = other.m_hasPath;
        m_count = other.m_count;
        other.clear();
        return;
    }
    // The records are taken as they are: a path record comes before the first row with a source of any store.
    if (other.m_file) {
        std::string block(BlockSize, '\0');
        for (std::uint64_t at = 0; at < other.m_file->size();) {
            const std::size_t got = other.m_file->readAt(
                block.data(), std::size_t(std::min<std::uint64_t>(BlockSize, other.m_file->size() - at)), at);
            if (got == 0)
                endedEarly();
            makeRoom(got);
            putBytes(std::string_view(block).substr(0, got));
            at += got;
        }
    }
    makeRoom(other.m_held);
    putBytes(other.held());
    m_count += other.m_count;
    if (other.m_hasPath) {
        m_lastPath = other.m_lastPath;
        m_hasPath = true;
    }
    other.clear();
}

void PendingRows::makeRoom(std::size_t size)
{
    if (m_held + size > m_limit)
        spill();
    // A record larger than the limit has its head held, its payload written to the file from where it is.
    const std::size_t needed = std::min(m_held + size, m_limit);
    // Growing by doubling would pass the limit on the last step; the room never does. Past a small size it grows
    // straight to a block of its own (MemoryBlock), whose huge pages fault in a few times instead of page by page.
    if (needed > m_room) {
        std::size_t room = std::max({needed, 2 * m_room, std::size_t(256)});
        if (room > SmallRoom)
            room = std::max(room, BlockRoom);
        room = std::min(m_limit, room);
        char *bytes = static_cast<char *>(MemoryBlock::take(room));
        if (m_held > 0)
            std::memcpy(bytes, m_bytes, m_held);
        MemoryBlock::give(m_bytes, m_room);
        m_bytes = bytes;
        m_room = room;
    }
}

void PendingRows::putBytes(std::string_view bytes)
{
    if (m_held + bytes.size() <= m_limit) {
        hold(bytes.data(), bytes.size());
        return;
    }
    // Bytes beyond the limit go to the file straight from where they are.
    spill();
    if (!bytes.empty())
        m_file->write(bytes.data(), bytes.size());
}

void PendingRows::spill()
{
    // Once some rows went to the file, every later one follows them there, so the order holds.
    if (!m_file)
        m_file = std::make_unique<TemporaryFile>();
    if (m_held > 0)
        m_file->write(m_bytes, m_held);
    m_held = 0;
}

bool PendingRows::replay(const std::function<bool(Row &)> &take)
{
    Row row;
    return replayViews([&](std::span<const View> views) {
        for (const View &view : views) {
            row.text.assign(view.text);
            row.hasSource = view.hasSource;
            row.path.assign(view.path);
            row.line = view.line;
            if (!take(row))
                return false;
        }
        return true;
    });
}

bool PendingRows::replayViews(const std::function<bool(std::span<const View>)> &take)
{
    std::vector<View> views;
    views.reserve(std::size_t(std::min<std::uint64_t>(m_count, BatchRows)));
    std::string_view path;
    const auto handOver = [&] {
        if (views.empty())
            return true;
        const bool more = take(views);
        views.clear();
        return more;
    };
    // The views of the whole records at the front of bytes; used tells the bytes they took, wanted the size of a
    // record they hold only part of. False when take stopped.
    const auto viewsOf = [&](std::string_view bytes, std::size_t &used, std::size_t &wanted) {
        Record record;
        for (std::size_t size; (size = takeRecord(bytes.substr(used), record, wanted)) != 0;) {
            used += size;
            if (record.kind == PathRecord) {
                path = record.payload;
                continue;
            }
            const bool sourced = record.kind == SourcedRowRecord;
            views.push_back({record.payload, sourced, sourced ? path : std::string_view(), record.line});
            if (views.size() == BatchRows && !handOver())
                return false;
        }
        return true;
    };
    if (!m_file) {
        std::size_t used = 0, wanted = 0;
        if (!viewsOf(held(), used, wanted) || !handOver())
            return false;
        if (used != m_held)
            endedEarly();
        return true;
    }
    Reader reader(*m_file, held());
    std::string heldPath;
    std::size_t wanted = 0;
    while (reader.load(wanted)) {
        std::size_t used = 0;
        wanted = 0;
        if (!viewsOf(reader.bytes(), used, wanted) || !handOver())
            return false;
        // The path of the rows to come outlives the block it was read from.
        if (path.data() != heldPath.data())
            heldPath.assign(path);
        path = heldPath;
        reader.take(used);
    }
    if (!reader.bytes().empty())
        endedEarly();
    return true;
}

void PendingRows::clear()
{
    m_held = 0;
    m_file.reset();
    m_lastPath.clear();
    m_hasPath = false;
    m_count = 0;
}
