#include "input/filespan.h"

#include "input/inputfile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t PieceSize = 256 * 1024;

// One buffer for every span: rows are written one at a time.
char *pieceBuffer()
{
    static const std::unique_ptr<char[]> buffer(new char[PieceSize]);
    return buffer.get();
}

} // namespace

void FileSpan::readPieces(const std::function<bool(std::string_view)> &block) const
{
    char *const buffer = pieceBuffer();
    for (std::uint64_t at = 0; at < m_length;) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(PieceSize, m_length - at));
        // A located line never holds a line feed: one inside means the file is not what it was counted as.
        if (m_file.readAt(buffer, want, m_offset + at) != want || std::memchr(buffer, '\n', want) != nullptr)
            m_file.failChanged();
        at += want;
        if (!block(std::string_view(buffer, want)))
            return;
    }
}

std::uint64_t FileSpan::copyTo(const DirectCopy &direct, const std::function<void(std::string_view)> &write) const
{
    if (const std::optional<std::uint64_t> copied = direct(m_file.descriptorForCopy(), m_offset, m_length)) {
        if (*copied != m_length)
            m_file.failChanged();
        return *copied;
    }
    std::uint64_t written = 0;
    readPieces([&](std::string_view piece) {
        write(piece);
        written += piece.size();
        return true;
    });
    return written;
}
