#include "draw/pendingrows.h"

#include "core/failure.h"
#include "platform/temporaryfile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t StageSize = 256 * 1024;

// How a row's source is written: none, a path of its own, or the path of the row before.
enum SourceMark : char { NoSource = 0, NewPath = 1, SamePath = 2 };

void putNumber(std::string &to, std::uint64_t number)
{
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    to.append(bytes, sizeof number);
}

} // namespace

// Reads the spilled rows back in order, a block at a time.
class PendingRows::Reader
{
public:
    explicit Reader(const TemporaryFile &file) : m_file(file), m_block(new char[StageSize]) {}

    void take(char *into, std::size_t count)
    {
        while (count > 0) {
            if (m_used == m_filled)
                load();
            const std::size_t part = std::min(count, m_filled - m_used);
            std::memcpy(into, m_block.get() + m_used, part);
            m_used += part;
            into += part;
            count -= part;
        }
    }
    std::uint64_t number()
    {
        std::uint64_t number = 0;
        take(reinterpret_cast<char *>(&number), sizeof number);
        return number;
    }
    void text(std::string &into)
    {
        into.resize(std::size_t(number()));
        take(into.data(), into.size());
    }

private:
    void load()
    {
        m_filled = m_file.readAt(m_block.get(), StageSize, m_offset);
        if (m_filled == 0)
            throw Failure(Failure::PathFileAccessError,
                          "Path/File access error: a temporary file ended early: " + TemporaryFile::folder());
        m_offset += m_filled;
        m_used = 0;
    }

    const TemporaryFile &m_file;
    std::unique_ptr<char[]> m_block;
    std::uint64_t m_offset = 0;
    std::size_t m_filled = 0;
    std::size_t m_used = 0;
};

PendingRows::PendingRows(std::size_t memoryLimit) : m_limit(memoryLimit) {}

PendingRows::~PendingRows() = default;

void PendingRows::add(std::string text)
{
    Row row;
    row.text = std::move(text);
    keep(std::move(row));
}

void PendingRows::add(std::string text, const std::string &path, std::uint64_t line)
{
    keep(Row{std::move(text), true, path, line});
}

void PendingRows::keep(Row row)
{
    const std::size_t bytes = sizeof(Row) + row.text.size() + row.path.size();
    if (!m_file && m_heldBytes + bytes <= m_limit) {
        m_heldBytes += bytes;
        // Many rows (a hundred words a chunk) would move every row and fault in fresh pages at each doubling: room
        // for as many as the limit can hold is asked for once. Few rows never ask.
        if (m_held.size() == 1024)
            m_held.reserve(m_limit / sizeof(Row));
        m_held.push_back(std::move(row));
    } else {
        write(row);
    }
    ++m_count;
}

void PendingRows::write(const Row &row)
{
    // Once one row went to the file, every later one follows it there, so the order holds.
    if (!m_file)
        m_file = std::make_unique<TemporaryFile>();
    const SourceMark mark = !row.hasSource ? NoSource : row.path == m_lastPath ? SamePath : NewPath;
    m_staged += char(mark);
    if (mark == NewPath) {
        putNumber(m_staged, row.path.size());
        m_staged += row.path;
        m_lastPath = row.path;
    }
    if (mark != NoSource)
        putNumber(m_staged, row.line);
    putNumber(m_staged, row.text.size());
    if (m_staged.size() + row.text.size() > StageSize) {
        flush();
        m_file->write(row.text.data(), row.text.size());
    } else {
        m_staged += row.text;
    }
}

void PendingRows::flush()
{
    if (!m_staged.empty())
        m_file->write(m_staged.data(), m_staged.size());
    m_staged.clear();
}

bool PendingRows::replay(const std::function<bool(Row &)> &take)
{
    for (Row &row : m_held)
        if (!take(row))
            return false;
    if (!m_file)
        return true;
    flush();
    Reader reader(*m_file);
    Row row;
    std::string path;
    for (std::uint64_t i = m_held.size(); i < m_count; ++i) {
        char mark = NoSource;
        reader.take(&mark, 1);
        if (mark == NewPath)
            reader.text(path);
        row.hasSource = mark != NoSource;
        row.path = row.hasSource ? path : std::string();
        row.line = row.hasSource ? reader.number() : 0;
        reader.text(row.text);
        if (!take(row))
            return false;
    }
    return true;
}

void PendingRows::clear()
{
    std::vector<Row>().swap(m_held);
    m_heldBytes = 0;
    m_file.reset();
    std::string().swap(m_staged);
    m_lastPath.clear();
    m_count = 0;
}
