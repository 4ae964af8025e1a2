#pragma once

#include "input/fileidentity.h"
#include "text/lineindex.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The line counts of many files in one file of the cache folder, so that a repeat run over a tree of thousands
// of files costs a stat call per file rather than a read. A count is found by the file's identity alone (device,
// inode, size, modification and change time), which any write to the file changes. Each line of the file is
// one file's identity, its line feeds, whether it ends with one, and the line feeds before each further
// checkpoint, so a line is located with one block read as with a fresh count.
//     kestrand line counts 1
//     DEVICE INODE SIZE MTIME MTIME_NS CTIME CTIME_NS LINE_FEEDS ENDS_WITH_LINE_FEED C1,C2,... (or -)
//     end HASH
class LineCountCache
{
public:
    // The files kept at most: the counts of this run's files first, then the newest of the others.
    static constexpr std::size_t MostFiles = 100000;

    explicit LineCountCache(std::string file);
    // Told once, naming the file, when the saved counts are there but damaged or of another version; they are then
    // counted again and written anew.
    void tellDamage(std::function<void(const std::string &message)> tell) { m_tellDamage = std::move(tell); }

    // The saved count of the file of this identity; nothing when there is none or it is of another version of it.
    std::optional<LineIndex> find(const FileIdentity &identity);
    // The saved count of the file of this identity no longer serves, in this run or, once save() wrote the file,
    // in later ones (where a count remembered since takes its place).
    void forget(const FileIdentity &identity);
    // Keeps the count index, of the file of index.identity.
    void remember(const LineIndex &index);
    // Whether remember() or forget() changed anything since the last save.
    bool hasNews() const { return !m_news.entries.empty() || !m_forgotten.empty(); }
    // Writes what was remembered together with what the file holds now (other runs may have written it since it
    // was read). Call under the cache folder's lock; throws Failure when it cannot be written.
    void save();

private:
    // One file's count in 64 bytes: a repeat run over a large tree holds one for each of its files.
    struct Entry
    {
        FileIdentity identity;
        std::uint64_t lineFeeds = 0;
        std::uint32_t countsAt = 0; // in its table's counts
        std::uint16_t countCount = 0;
        bool endsWithLineFeed = false;
    };
    // Entries and, one after another, the line feeds before their checkpoints 1, 2, ...
    std::function<void(const std::string &message)> m_tellDamage;
    mutable bool m_toldDamage = false; // the table is read again before a save: one message is enough
    struct Table
    {
        std::vector<Entry> entries;
        std::vector<std::uint64_t> counts;

        // False when the counts do not fit an entry.
        bool add(const FileIdentity &identity, std::uint64_t lineFeeds, bool endsWithLineFeed,
                 const std::uint64_t *counts, std::size_t countCount);
    };
    struct Key
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const;
    };

    // The entries of the file in the order written; none when it is missing, damaged or foreign.
    Table readTable() const;
    void loadOnce();

    std::string m_file;
    bool m_loaded = false;
    Table m_saved; // sorted by device and inode
    Table m_news;
    std::vector<Key> m_forgotten;
};
