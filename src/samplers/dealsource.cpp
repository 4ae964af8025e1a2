/*
 * Builds the record of one file of a deck and fetches its dealt lines. read rejects anything but a
 * regular file and keys the record by real path. A plain file is counted through LineCounter and
 * the optional cache, with a print of its bytes. A compressed file, or any file with empty lines
 * skipped, is walked to mark its empty lines and take its header. A compressed file that needs
 * neither is left for completeCount. linesKeptFrom and addLines reopen the file and check its
 * identity first.
 */
#include "samplers/dealsource.h"

#include "core/failure.h"
#include "core/texthash.h"
#include "draw/linereservoir.h"
#include "input/inputfile.h"
#include "platform/smallfile.h"
#include "samplers/eachfilelinesampler.h"
#include "samplers/pickedrows.h"
#include "saved/lineindexcache.h"
#include "text/linecounter.h"
#include "text/linewalker.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

namespace {

// Each end of the print covers at most this many bytes.
constexpr std::uint64_t PrintSize = 64 * 1024;

} // namespace

std::optional<DealSource> DealSource::read(InputFile &file, const std::string &path, LineIndexCache *cache,
                                           bool skipEmpty, bool header, const ReadProgress &progress)
{
    struct stat info;
    // stat is run on the opened path, so "-" or any non-regular file fails before anything is
    // read.
    if (file.path() == "-" || ::stat(file.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw Failure(Failure::InvalidCall, file.path() + ": a stream cannot be dealt, it cannot be read again",
                      file.path(), "a stream cannot be dealt");
    DealSource source;
    source.m_path = path;
    source.m_sequential = file.sequential();
    source.m_record.path = SmallFile::realPath(path);
    source.m_record.identity = file.identity();
    source.m_record.first = header ? 1 : 0;
    // A compressed file is counted only once the deck's state was read: an unchanged one is known by it already.
    if (source.m_sequential && !skipEmpty && !header) {
        // Only this path clears m_counted, and that is what makes completeCount do the counting.
        source.m_counted = false;
        return source;
    }
    // A compressed file can only be counted by walking it, and empty lines are only found by a
    // walk.
    const bool walk = source.m_sequential || skipEmpty;
    if (!source.m_sequential) {
        LineCounter counter;
        source.m_index = cache ? cache->count(counter, file, progress) : counter.count(file, progress);
        if (!source.m_index)
            return std::nullopt;
        source.m_record.lines = source.m_index->entryCount();
        source.m_record.endsWithLineFeed = source.m_index->endsWithLineFeed;
        // The print is set only when both of its ends are read in full.
        if (const std::optional<std::uint64_t> print = printOf(file, file.identity().size))
            source.m_record.print = *print;
        if (header && !walk && source.m_record.lines > 0)
            source.m_header = counter.fetchLine(file, *source.m_index, 0);
    }
    if (walk) {
        // A plain file was read by its count already: the walk is of a second opening.
        std::shared_ptr<InputFile> again;
        if (!source.m_sequential)
            again = std::make_shared<InputFile>(path);
        InputFile &walked = again ? *again : file;
        // The second opening must be the same file, or the read fails as changed.
        if (again && !(again->identity() == file.identity()))
            again->failChanged();
        std::uint64_t lines = 0;
        const bool whole = LineWalker::walk(
            walked,
            [&](std::string_view line, std::uint64_t number) {
                if (skipEmpty) {
                    if (source.m_empty.size() * 64 <= number)
                        source.m_empty.resize(std::size_t(number / 64 + 1));
                    if (line.empty())
                        source.m_empty[std::size_t(number / 64)] |= std::uint64_t(1) << (number % 64);
                }
                if (header && number == 0)
                    source.m_header = std::string(line);
                lines = number + 1;
                return true;
            },
            progress);
        if (!whole)
            return std::nullopt;
        if (source.m_sequential)
            source.m_record.lines = lines;
    }
    return source;
}

void DealSource::completeCount(const std::optional<DealStateFile::State> &old)
{
    if (m_counted)
        return;
    if (old) {
        for (const DealStateFile::File &was : old->files) {
            // A different header setting changes first, so the saved count is not reused.
            if (was.path == m_record.path && was.identity == m_record.identity && was.first == m_record.first) {
                m_record.lines = was.lines;
                m_record.endsWithLineFeed = was.endsWithLineFeed;
                m_counted = true;
                return;
            }
        }
    }
    InputFile file(m_path);
    if (!(file.identity() == m_record.identity))
        file.failChanged();
    std::uint64_t lines = 0;
    LineWalker::walk(file, [&](std::string_view, std::uint64_t number) {
        lines = number + 1;
        return true;
    });
    m_record.lines = lines;
    m_counted = true;
}

bool DealSource::emptyLine(std::uint64_t line) const
{
    const std::size_t word = std::size_t(line / 64);
    return word < m_empty.size() && ((m_empty[word] >> (line % 64)) & 1);
}

std::optional<std::uint64_t> DealSource::printOf(InputFile &file, std::uint64_t size)
{
    const std::uint64_t length = std::min(size, PrintSize);
    std::string head(std::size_t(length), '\0'), last(std::size_t(length), '\0');
    // For a size of 100000 the head is bytes 0 to 65535 and the tail bytes 34464 to 99999; under
    // 64 KiB both cover the same bytes.
    if (file.readAt(head.data(), head.size(), 0) != head.size() ||
        file.readAt(last.data(), last.size(), size - length) != last.size())
        return std::nullopt;
    return TextHash::combine(TextHash::of(head), TextHash::of(last));
}

std::uint64_t DealSource::linesKeptFrom(const DealStateFile::File &old) const
{
    if (old.path != m_record.path)
        return 0;
    if (old.identity == m_record.identity && old.lines == m_record.lines)
        return old.lines;
    // A file that shrank, an old file of size 0, or a compressed file keeps no lines.
    if (m_sequential || old.identity.size == 0 || old.identity.size > m_record.identity.size)
        return 0;
    // Grown, or touched without a change: the bytes it had must all still be there.
    InputFile file(m_path);
    if (!(file.identity() == m_record.identity))
        return 0;
    const std::optional<std::uint64_t> print = printOf(file, old.identity.size);
    // The file's first bytes, up to the old size, must hash as the old file did; otherwise its old
    // lines are not known to be still there.
    if (!print || *print != old.print)
        return 0;
    if (old.identity.size == m_record.identity.size)
        return std::min(old.lines, m_record.lines);
    // A file that grew after an old last line with no line feed may have extended that line, so 10
    // such old lines keep 9.
    return std::min(old.endsWithLineFeed ? old.lines : old.lines - 1, m_record.lines);
}

void DealSource::addLines(PickedRows &rows, const std::vector<std::uint64_t> &lines) const
{
    if (lines.empty())
        return;
    const auto file = std::make_shared<InputFile>(m_path);
    if (!(file->identity() == m_record.identity))
        file->failChanged();
    if (!m_sequential) {
        // Located in the file's order, each block read once; short lines come from the blocks read to locate
        // them, a long one is copied from the file when written.
        std::vector<std::uint64_t> numbers = lines;
        std::sort(numbers.begin(), numbers.end());
        // Sorted and unique, so each line is located once however often it was dealt.
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        // A line past the index's count means the file is not what was counted.
        if (numbers.back() >= m_index->entryCount())
            file->failChanged();
        LineCounter counter;
        const LineCounter::Located located = counter.locateLines(*file, *m_index, numbers, EachFileLineSampler::HeldLineLength);
        const std::string_view held = located.held;
        for (const std::uint64_t line : lines) {
            // Finds the dealt line's place among the unique numbers; rows follow the dealt order
            // and are numbered from 1.
            const std::size_t i =
                std::size_t(std::lower_bound(numbers.begin(), numbers.end(), line) - numbers.begin());
            const LineCounter::Span &span = located.spans[i];
            if (located.heldAt[i] != LineCounter::NotHeld)
                rows.addLine(held.substr(located.heldAt[i], std::size_t(span.length)), m_path, line + 1);
            else
                rows.addLocatedLine(file, *m_index, line + 1, span.offset, span.length);
        }
        return;
    }
    std::vector<std::uint64_t> wanted = lines;
    std::sort(wanted.begin(), wanted.end());
    // Keyed by line number, so a line dealt twice is held once.
    std::map<std::uint64_t, std::string> texts;
    LineWalker::walk(*file, [&](std::string_view line, std::uint64_t number) {
        if (std::binary_search(wanted.begin(), wanted.end(), number))
            texts[number] = std::string(line);
        return number < wanted.back();
    });
    for (const std::uint64_t line : lines) {
        const auto found = texts.find(line);
        // A wanted line that the walk did not reach fails the read as changed.
        if (found == texts.end())
            file->failChanged();
        LineReservoir::Line row{SpilledText(), m_path, line + 1};
        row.text.append(found->second.data(), found->second.size());
        rows.addSampledLine(row);
    }
}
