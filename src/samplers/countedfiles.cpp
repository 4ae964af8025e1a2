#include "samplers/countedfiles.h"

#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "text/linerule.h"
#include "samplers/pickedrows.h"

#include <algorithm>
#include <cstring>

CountedFiles::CountedFiles(PickedRows &rows, LineCounter &counter) : m_rows(rows), m_counter(counter) {}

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
constexpr std::size_t SweepRead = 1024 * 1024;
constexpr std::uint64_t PieceBytes = 1024 * 1024;
} // namespace

bool CountedFiles::writeEveryLine(const std::vector<std::uint32_t> &positionOf, const std::function<bool()> &keepGoing)
{
    if (m_lines == 0)
        return true;
    const std::uint64_t average = m_bytes / m_lines;
    const std::uint64_t perLine = std::min<std::uint64_t>(average, HeldLineLength) + sizeof(Swept);
    const std::uint64_t partSize = std::clamp<std::uint64_t>(SweepBudget / perLine, 1024, m_lines);
    std::vector<Swept> part;
    // A part's lines are kept in pieces of about a mebibyte of consecutive positions, so that writing them in
    // order reads one piece at a time instead of the whole part at random.
    const std::uint64_t pieceLines = std::max<std::uint64_t>(1024, PieceBytes / (average + 1));
    for (std::uint64_t low = 0; low < m_lines; low += partSize) {
        const std::uint64_t high = std::min(m_lines, low + partSize);
        part.assign(std::size_t(high - low), Swept());
        m_pieces.resize(std::size_t((high - low + pieceLines - 1) / pieceLines));
        for (std::string &piece : m_pieces) {
            piece.clear();
            piece.reserve(std::size_t(std::min<std::uint64_t>(average, HeldLineLength) * pieceLines / 8 * 9));
        }
        m_pieceLines = pieceLines;
        for (File &file : m_files)
            if (!file.kept)
                file.file.reset();
        for (std::size_t source = 0; source < m_files.size(); ++source)
            sweep(source, low, high, positionOf, part);
        std::size_t source = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const Swept &line = part[i];
            if (line.place < m_files[source].first || line.place >= m_files[source].first + m_files[source].index.entryCount())
                source = std::size_t(std::upper_bound(m_files.begin(), m_files.end(), line.place,
                                                      [](std::uint64_t place, const File &file) {
                                                          return place < file.first;
                                                      }) -
                                     m_files.begin()) -
                         1;
            const File &file = m_files[source];
            const std::uint64_t number = line.place - file.first + 1;
            if (line.held)
                m_rows.addLine(std::string_view(m_pieces[std::size_t(i / pieceLines)])
                                   .substr(std::size_t(line.at), std::size_t(line.length)),
                               file.index.path, number);
            else
                m_rows.addLocatedLine(open(source), file.index, number, line.at, line.length);
        }
        if (!keepGoing())
            return false;
    }
    return true;
}

void CountedFiles::sweep(std::size_t source, std::uint64_t low, std::uint64_t high,
                         const std::vector<std::uint32_t> &positionOf, std::vector<Swept> &part)
{
    const File &owner = m_files[source];
    const LineIndex &index = owner.index;
    const std::uint64_t lines = index.entryCount();
    const std::uint32_t *positions = positionOf.data() + owner.first;
    const auto nextWanted = [&](std::uint64_t line) {
        while (line < lines && (positions[line] < low || positions[line] >= high))
            ++line;
        return line;
    };
    std::uint64_t target = nextWanted(0);
    if (target >= lines)
        return;
    InputFile &input = *open(source);
    if (!m_sweepBuffer)
        m_sweepBuffer.reset(new char[SweepRead]);
    char *buffer = m_sweepBuffer.get();
    std::uint64_t chunkStart = 0;
    std::size_t got = 0;
    std::size_t at = 0;
    char lastBefore = 0; // the last byte of the chunk before
    const auto loadNext = [&] {
        if (got > 0)
            lastBefore = buffer[got - 1];
        chunkStart += got;
        if (chunkStart >= index.size)
            input.failChanged();
        const std::size_t want = std::size_t(std::min<std::uint64_t>(SweepRead, index.size - chunkStart));
        got = input.readAt(buffer, want, chunkStart);
        if (got != want)
            input.failShrank();
        at = 0;
    };
    if (index.size > 0)
        loadNext();
    std::uint64_t line = 0;
    for (;;) {
        while (line < target) {
            if (at == got)
                loadNext();
            const std::uint64_t need = target - line;
            const std::size_t found = ByteScanner::findNthLineFeed(buffer + at, got - at, need);
            if (found < got - at) {
                at += found + 1;
                line = target;
            } else {
                line += ByteScanner::countLineFeeds(buffer + at, got - at);
                at = got;
            }
        }
        if (at == got && chunkStart + got < index.size)
            loadNext();
        const std::uint64_t start = chunkStart + at;
        const std::size_t slot = std::size_t(positions[target] - low);
        Swept &swept = part[slot];
        swept.place = owner.first + target;
        const char *feed = static_cast<const char *>(std::memchr(buffer + at, '\n', got - at));
        if (feed || chunkStart + got >= index.size) {
            // Within the bytes read: the line's end is its line feed, or the end of what was counted.
            const std::size_t end = feed ? std::size_t(feed - buffer) : got;
            if (!feed && target + 1 != lines)
                input.failChanged();
            const char last = end > at ? buffer[end - 1] : 0;
            const std::uint64_t length = LineRule::textLength(end - at, last);
            if (length <= HeldLineLength) {
                std::string &piece = m_pieces[slot / m_pieceLines];
                swept.held = true;
                swept.at = piece.size();
                piece.append(buffer + at, std::size_t(length));
            } else {
                swept.at = start;
            }
            swept.length = length;
            at = feed ? end + 1 : got;
        } else {
            // A line that goes on past the bytes read: its end is looked for in the next ones, and its text is
            // copied from the file when it is written.
            std::uint64_t end = 0;
            for (;;) {
                loadNext();
                const char *next = static_cast<const char *>(std::memchr(buffer, '\n', got));
                if (next) {
                    end = chunkStart + std::size_t(next - buffer);
                    at = std::size_t(next - buffer) + 1;
                    break;
                }
                if (chunkStart + got >= index.size) {
                    if (target + 1 != lines)
                        input.failChanged();
                    end = index.size;
                    at = got;
                    break;
                }
            }
            const char last = end == chunkStart ? lastBefore : buffer[std::size_t(end - chunkStart) - 1];
            swept.at = start;
            swept.length = LineRule::textLength(end - start, last);
        }
        line = target + 1;
        target = nextWanted(line);
        if (target >= lines)
            return;
    }
}
