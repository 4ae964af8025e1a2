/*
 * Keeps a file of line counts between runs, keyed by device and inode, an entry counting only
 * while its whole stamp still matches the file. The file is a header line, one entry per line and
 * a closing line with a hash of everything before it; any mismatch or malformed entry discards the
 * whole file. Entries load lazily on the first find or remember, and this run's entries collect in
 * m_news. save rewrites the file with this run's entries first, then the older ones, up to
 * MostFiles distinct files. find rebuilds a LineIndex whose checkpoints fall on
 * LineCounter::BufferSize boundaries.
 */
#include "extract/linecountcache.h"

#include "core/failure.h"
#include "extract/linecounter.h"
#include "extract/smallfile.h"
#include "extract/texthash.h"
#include "platform/replacingtextfile.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::string_view Header = "kestrand line counts 1\n";

// Sixteen lowercase hex digits, zero-padded; the array's seventeenth byte holds the terminator.
std::string hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The numbers of a comma-separated list ("-": none); nothing when it is not one.
std::optional<std::vector<std::uint64_t>> numbersIn(std::string_view text)
{
    // "3,7" gives {3, 7}; an empty text, a stray character or a trailing comma makes from_chars or
    // the comma check fail, giving nothing.
    std::vector<std::uint64_t> numbers;
    if (text == "-")
        return numbers;
    while (true) {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc())
            return std::nullopt;
        numbers.push_back(value);
        text.remove_prefix(std::size_t(end - text.data()));
        if (text.empty())
            return numbers;
        if (text.front() != ',')
            return std::nullopt;
        text.remove_prefix(1);
    }
}

// Takes a number and the one space after it off the front of text.
template <typename Number> bool takeNumber(std::string_view &text, Number &value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number must be followed by a space, so the last field of a line is never taken here;
    // numbersIn reads it.
    if (error != std::errc() || end == text.data() + text.size() || *end != ' ')
        return false;
    text.remove_prefix(std::size_t(end - text.data()) + 1);
    return true;
}

} // namespace

std::size_t LineCountCache::KeyHash::operator()(const Key &key) const
{
    return std::size_t(TextHash::combine(key.device, key.inode));
}

LineCountCache::LineCountCache(std::string file) : m_file(std::move(file)) {}

std::vector<LineCountCache::Entry> LineCountCache::readEntries() const
{
    std::optional<std::string> text;
    try {
        // A cache file that cannot be read is treated like one that holds nothing.
        text = SmallFile::read(m_file);
    } catch (const Failure &) {
    }
    std::vector<Entry> entries;
    if (!text || text->compare(0, Header.size(), Header) != 0)
        return {};
    const std::size_t last = text->rfind("end ");
    // The trailer must be exactly the last "end " line with the hash of all text before it, so a
    // truncated or edited file is discarded whole.
    if (last == std::string::npos || text->substr(last) != "end " + hex(TextHash::of(text->substr(0, last))) + "\n")
        return {};
    std::string_view rest = std::string_view(*text).substr(Header.size(), last - Header.size());
    // A repeat run over a large tree reads one entry per file: parsed by hand, not by sscanf, which cost more
    // than the whole walk.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line feed is still parsed.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // The stamp's seven numbers, then the count, the ending and the list.
        std::uint64_t device = 0, inode = 0, size = 0, lineFeeds = 0, ends = 0;
        std::int64_t modified = 0, modifiedNano = 0, changed = 0, changedNano = 0;
        // The ending flag must be 0 or 1; anything else discards every entry.
        if (!takeNumber(line, device) || !takeNumber(line, inode) || !takeNumber(line, size) ||
            !takeNumber(line, modified) || !takeNumber(line, modifiedNano) || !takeNumber(line, changed) ||
            !takeNumber(line, changedNano) || !takeNumber(line, lineFeeds) || !takeNumber(line, ends) || ends > 1)
            return {};
        const std::optional<std::vector<std::uint64_t>> counts = numbersIn(line);
        if (!counts)
            return {};
        entries.push_back({FileStamp{device, inode, size, modified, modifiedNano, changed, changedNano}, lineFeeds,
                           ends == 1, *counts});
    }
    return entries;
}

void LineCountCache::loadOnce()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // Repeated keys keep the first entry, which is the newest because save writes newest first.
    for (Entry &entry : readEntries()) {
        const Key key{entry.stamp.device, entry.stamp.inode};
        m_entries.emplace(key, std::move(entry));
    }
}

std::optional<LineIndex> LineCountCache::find(const FileStamp &stamp)
{
    loadOnce();
    const auto found = m_entries.find(Key{stamp.device, stamp.inode});
    // A stored entry for the same device and inode with a different stamp is stale and is treated
    // as a miss.
    if (found == m_entries.end() || !(found->second.stamp == stamp))
        return std::nullopt;
    const Entry &entry = found->second;
    LineIndex index;
    index.identity = {stamp.device, stamp.inode, stamp.size, stamp.modifiedSeconds, stamp.modifiedNanoseconds};
    index.size = stamp.size;
    index.lineFeeds = entry.lineFeeds;
    index.endsWithLineFeed = entry.endsWithLineFeed;
    // Checkpoint 0 sits at offset 0 with no line feeds before it and exists only for a non-empty
    // file, as when counting; each stored count then starts the next BufferSize block.
    if (stamp.size > 0)
        index.checkpoints.push_back({0, 0, LineIndex::NoLineFeed});
    for (std::size_t i = 0; i < entry.counts.size(); ++i)
        index.checkpoints.push_back(
            {std::uint64_t(i + 1) * LineCounter::BufferSize, entry.counts[i], LineIndex::NoLineFeed});
    // Blocks round up: with 256 KiB buffers a 300 KiB file needs 2 checkpoints, the one at 0 and
    // one stored count. More line feeds than bytes is also impossible, so such an entry counts as
    // a miss.
    const std::uint64_t blocks = (stamp.size + LineCounter::BufferSize - 1) / LineCounter::BufferSize;
    if (index.checkpoints.size() != blocks || entry.lineFeeds > stamp.size)
        return std::nullopt;
    return index;
}

void LineCountCache::remember(const FileStamp &stamp, const LineIndex &index)
{
    Entry entry{stamp, index.lineFeeds, index.endsWithLineFeed, {}};
    // Checkpoint 0 is dropped and only the line feeds before each later block are kept, since find
    // rebuilds the offsets from the block size.
    for (std::size_t i = 1; i < index.checkpoints.size(); ++i)
        entry.counts.push_back(index.checkpoints[i].lineFeedsBefore);
    loadOnce();
    // The new entry replaces any loaded one for the same file, so later finds in this run see it.
    m_entries[Key{stamp.device, stamp.inode}] = entry;
    m_news.push_back(std::move(entry));
}

void LineCountCache::save()
{
    // With nothing new this run, the cache file is left as it is.
    if (m_news.empty())
        return;
    std::string text(Header);
    std::unordered_set<Key, KeyHash> written;
    const auto add = [&](const Entry &entry) {
        const Key key{entry.stamp.device, entry.stamp.inode};
        // Only the first entry per file is written, and only up to MostFiles distinct files.
        if (written.size() >= MostFiles || !written.insert(key).second)
            return;
        text += entry.stamp.text() + " " + std::to_string(entry.lineFeeds) + (entry.endsWithLineFeed ? " 1 " : " 0 ");
        for (std::size_t i = 0; i < entry.counts.size(); ++i) {
            if (i > 0)
                text += ',';
            text += std::to_string(entry.counts[i]);
        }
        text += entry.counts.empty() ? "-\n" : "\n";
    };
    // Newest first: this run's counts, the last remembered of a file winning.
    for (auto entry = m_news.rbegin(); entry != m_news.rend(); ++entry)
        add(*entry);
    // The file's current entries follow, each skipped when this run already wrote its file.
    for (const Entry &entry : readEntries())
        add(entry);
    // The hash covers the header and every entry, matching the check in readEntries.
    text += "end " + hex(TextHash::of(text)) + "\n";
    std::unique_ptr<ReplacingTextFile> out = ReplacingTextFile::open(m_file);
    out->create();
    out->write(text);
    out->commit();
    // m_news is cleared only after commit, so a failing write leaves them for another save.
    m_news.clear();
}
