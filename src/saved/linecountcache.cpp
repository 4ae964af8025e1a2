#include "saved/linecountcache.h"

#include "core/failure.h"
#include "core/texthash.h"
#include "platform/replacingtextfile.h"
#include "platform/smallfile.h"
#include "text/linecounter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::string_view Header = "kestrand line counts 1\n";

// The numbers of a comma-separated list ("-": none) into numbers; false when it is not one.
bool numbersIn(std::string_view text, std::vector<std::uint64_t> &numbers)
{
    numbers.clear();
    if (text == "-")
        return true;
    while (true) {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc())
            return false;
        numbers.push_back(value);
        text.remove_prefix(std::size_t(end - text.data()));
        if (text.empty())
            return true;
        if (text.front() != ',')
            return false;
        text.remove_prefix(1);
    }
}

// The saved entries' order, by which a file's entry is looked up: device, then inode.
bool beforeInFileOrder(const FileIdentity &a, const FileIdentity &b)
{
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
}

// Takes a number and the one space after it off the front of text.
template <typename Number> bool takeNumber(std::string_view &text, Number &value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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

bool LineCountCache::Table::add(const FileIdentity &identity, std::uint64_t lineFeeds, bool endsWithLineFeed,
                                const std::uint64_t *fileCounts, std::size_t countCount)
{
    static_assert(sizeof(Entry) <= 64, "a repeat run over a large tree holds an entry for each of its files");
    if (countCount > UINT16_MAX || counts.size() + countCount > UINT32_MAX)
        return false;
    Entry entry;
    entry.identity = identity;
    entry.lineFeeds = lineFeeds;
    entry.endsWithLineFeed = endsWithLineFeed;
    entry.countsAt = std::uint32_t(counts.size());
    entry.countCount = std::uint16_t(countCount);
    counts.insert(counts.end(), fileCounts, fileCounts + countCount);
    entries.push_back(entry);
    return true;
}

LineCountCache::Table LineCountCache::readTable() const
{
    std::optional<std::string> text;
    try {
        text = SmallFile::read(m_file);
    } catch (const Failure &) {
    }
    Table table;
    if (!text)
        return {};
    const auto damaged = [this] {
        if (m_tellDamage && !m_toldDamage) {
            m_toldDamage = true;
            m_tellDamage("the saved line counts cannot be used, the files are counted again: " + m_file +
                         ": damaged or of another version");
        }
        return Table{};
    };
    if (text->compare(0, Header.size(), Header) != 0)
        return damaged();
    const std::size_t last = text->rfind("end ");
    if (last == std::string::npos ||
        text->substr(last) != "end " + TextHash::hexText(TextHash::of(text->substr(0, last))) + "\n")
        return damaged();
    std::string_view rest = std::string_view(*text).substr(Header.size(), last - Header.size());
    // A repeat run over a large tree reads one entry per file: parsed by hand, not by sscanf, which cost more
    // than the whole walk.
    // One entry a line, held once: grown by doubling, the table would for a moment take half as much again.
    table.entries.reserve(std::size_t(std::count(rest.begin(), rest.end(), '\n')));
    std::vector<std::uint64_t> counts;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // The identity's seven numbers, then the count, the ending and the list.
        const std::optional<FileIdentity> identity = FileIdentity::take(line);
        std::uint64_t lineFeeds = 0, ends = 0;
        if (!identity || line.empty() || line.front() != ' ')
            return damaged();
        line.remove_prefix(1);
        if (!takeNumber(line, lineFeeds) || !takeNumber(line, ends) || ends > 1 || !numbersIn(line, counts) ||
            !table.add(*identity, lineFeeds, ends == 1, counts.data(), counts.size()))
            return damaged();
    }
    return table;
}

void LineCountCache::loadOnce()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_saved = readTable();
    // Stable: of two entries of one file (which only a hand edit leaves) the first written is found, as before.
    std::stable_sort(m_saved.entries.begin(), m_saved.entries.end(),
                     [](const Entry &a, const Entry &b) { return beforeInFileOrder(a.identity, b.identity); });
}

std::optional<LineIndex> LineCountCache::find(const FileIdentity &identity)
{
    loadOnce();
    const std::vector<Entry> &entries = m_saved.entries;
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), identity, [](const Entry &entry, const FileIdentity &key) {
            return beforeInFileOrder(entry.identity, key);
        });
    if (found == entries.end() || !(found->identity == identity))
        return std::nullopt;
    const Entry &entry = *found;
    LineIndex index;
    index.identity = identity;
    index.size = identity.size;
    index.lineFeeds = entry.lineFeeds;
    index.endsWithLineFeed = entry.endsWithLineFeed;
    if (identity.size > 0)
        index.checkpoints.push_back({0, 0, LineIndex::NoLineFeed});
    for (std::size_t i = 0; i < entry.countCount; ++i)
        index.checkpoints.push_back({std::uint64_t(i + 1) * LineCounter::BufferSize, m_saved.counts[entry.countsAt + i],
                                     LineIndex::NoLineFeed});
    const std::uint64_t blocks = (identity.size + LineCounter::BufferSize - 1) / LineCounter::BufferSize;
    if (index.checkpoints.size() != blocks || entry.lineFeeds > identity.size)
        return std::nullopt;
    return index;
}

void LineCountCache::forget(const FileIdentity &identity)
{
    loadOnce();
    std::vector<Entry> &entries = m_saved.entries;
    auto found =
        std::lower_bound(entries.begin(), entries.end(), identity, [](const Entry &entry, const FileIdentity &key) {
            return beforeInFileOrder(entry.identity, key);
        });
    // Left in place, so the order holds, but with a stamp no file has: nanoseconds past a second.
    for (; found != entries.end() && found->identity.sameFile(identity); ++found)
        found->identity.modifiedNanoseconds = UINT32_MAX;
    m_forgotten.push_back({identity.device, identity.inode});
}

void LineCountCache::remember(const LineIndex &index)
{
    // Found again by a later run, not this one: a file listed twice in one run is counted twice.
    std::vector<std::uint64_t> counts;
    for (std::size_t i = 1; i < index.checkpoints.size(); ++i)
        counts.push_back(index.checkpoints[i].lineFeedsBefore);
    m_news.add(index.identity, index.lineFeeds, index.endsWithLineFeed, counts.data(), counts.size());
}

void LineCountCache::save()
{
    if (m_news.entries.empty() && m_forgotten.empty())
        return;
    // The entries to write, newest first: this run's counts, the last remembered of a file winning, then what the
    // file holds now (other runs may have written it since it was read), a forgotten file's left out.
    const Table saved = readTable();
    std::vector<std::pair<const Table *, const Entry *>> chosen;
    chosen.reserve(std::min(MostFiles, m_news.entries.size() + saved.entries.size()));
    std::unordered_set<Key, KeyHash> written;
    written.reserve(chosen.capacity() + m_forgotten.size());
    const auto choose = [&](const Table &table, const Entry &entry) {
        if (chosen.size() < MostFiles && written.insert(Key{entry.identity.device, entry.identity.inode}).second)
            chosen.emplace_back(&table, &entry);
    };
    for (auto entry = m_news.entries.rbegin(); entry != m_news.entries.rend(); ++entry)
        choose(m_news, *entry);
    written.insert(m_forgotten.begin(), m_forgotten.end());
    for (const Entry &entry : saved.entries)
        choose(saved, entry);
    written = {};

    std::string line;
    const auto format = [&](const Table &table, const Entry &entry) {
        line = entry.identity.text() + " " + std::to_string(entry.lineFeeds) + (entry.endsWithLineFeed ? " 1 " : " 0 ");
        for (std::size_t i = 0; i < entry.countCount; ++i) {
            if (i > 0)
                line += ',';
            line += std::to_string(table.counts[entry.countsAt + i]);
        }
        line += entry.countCount == 0 ? "-\n" : "\n";
    };
    // Written as it is made, a piece at a time, never held whole: a hundred thousand counts would take several
    // megabytes more at the run's peak. The checksum needs the size at the start, so the lines are made twice.
    std::uint64_t size = Header.size();
    for (const auto &[table, entry] : chosen) {
        format(*table, *entry);
        size += line.size();
    }
    std::unique_ptr<ReplacingTextFile> out = ReplacingTextFile::open(m_file);
    out->create();
    TextHash::InParts hash(size);
    std::string pending(Header);
    constexpr std::size_t Piece = 64 * 1024; // a whole number of the hash's 16-byte steps
    for (const auto &[table, entry] : chosen) {
        format(*table, *entry);
        pending += line;
        while (pending.size() >= Piece) {
            const std::string_view piece = std::string_view(pending).substr(0, Piece);
            hash.add(piece);
            out->write(piece);
            pending.erase(0, Piece);
        }
    }
    const std::uint64_t checksum = hash.end(pending);
    out->write(pending);
    out->write("end " + TextHash::hexText(checksum) + "\n");
    out->commit();
    m_news = Table();
    m_forgotten.clear();
}
