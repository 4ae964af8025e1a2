#include "samplers/countedfiles.h"

#include "input/inputfile.h"
#include "samplers/pickedrows.h"

#include <algorithm>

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
