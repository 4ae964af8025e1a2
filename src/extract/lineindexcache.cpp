/*
 * Keeps line counts and line indexes of input files between runs, so a file already counted need
 * not be read again. Files under m_indexedSize bytes keep their counts together in m_counts,
 * matched by stamp and written out by saveCounts, which the destructor calls. Each larger file
 * gets its own index file in the folder, named by a hash of its resolved path. That file holds the
 * stamp, hashes of the first and last FingerprintSize counted bytes, and the index. count is the
 * usual entry: it reuses a finished index, counts onward from a saved index of a grown file, or
 * counts from scratch, and then saves the result under the folder's lock file.
 */
#include "extract/lineindexcache.h"

#include "core/failure.h"
#include "extract/filelock.h"
#include "extract/inputfile.h"
#include "extract/linecounter.h"
#include "extract/lineindexfile.h"
#include "extract/smallfile.h"
#include "extract/texthash.h"
#include "extract/userfolders.h"
#include "results/replacingtextfile.h"

#include <cstdio>
#include <memory>
#include <new>

// An index read back from its file. complete is true only when the stamp is unchanged, so the
// index covers the whole file; it is false when the file only grew, so the index covers just the
// bytes counted earlier.
struct LineIndexCache::Saved
{
    LineIndex index;
    bool complete = false;
};

namespace {

// The hash of the FingerprintSize bytes of file from offset; nothing when they are not all there.
std::optional<std::uint64_t> fingerprint(InputFile &file, std::uint64_t offset)
{
    std::string bytes(LineIndexFile::FingerprintSize, '\0');
    // A short read, as from a file shorter than offset plus FingerprintSize, gives no fingerprint
    // rather than a hash of part of the block.
    if (file.readAt(bytes.data(), bytes.size(), offset) != bytes.size())
        return std::nullopt;
    return TextHash::of(bytes);
}

} // namespace

// m_indexedSize is raised to at least FingerprintSize, so every file that gets its own index file
// has room for a head and a tail fingerprint.
LineIndexCache::LineIndexCache(std::string folder, std::uint64_t indexedSize)
    : m_folder(std::move(folder)), m_indexedSize(std::max<std::uint64_t>(indexedSize, LineIndexFile::FingerprintSize)),
      m_counts(m_folder + "/line-counts")
{
}

LineIndexCache::~LineIndexCache()
{
    // A destructor must not throw, so a failure here only loses the new counts for the next run.
    try {
        saveCounts();
    } catch (...) {
    }
}

std::string LineIndexCache::indexFile(const std::string &path) const
{
    // "index-", 16 hex digits and the terminator take 23 bytes, within the 40 given.
    char name[40];
    // Hashing the resolved path lets every spelling of one file, relative or through links, share
    // one index file.
    std::snprintf(name, sizeof name, "index-%016llx",
                  static_cast<unsigned long long>(TextHash::of(SmallFile::realPath(path))));
    return m_folder + "/" + name;
}

std::optional<LineIndexCache::Saved> LineIndexCache::loadIndex(InputFile &file, const FileStamp &stamp)
{
    std::optional<std::string> text;
    // A missing index file reads as nothing, and any other failure to read it is treated as no
    // saved index too.
    try {
        text = SmallFile::read(indexFile(file.path()));
    } catch (const Failure &) {
        return std::nullopt;
    }
    std::optional<LineIndexFile::Saved> saved = text ? LineIndexFile::parse(*text) : std::nullopt;
    // The saved index is used only if it names this resolved path, sameFile accepts its stamp, the
    // file has not shrunk below the counted size, and that size leaves room for the fingerprints.
    if (!saved || saved->realPath != SmallFile::realPath(file.path()) || !saved->stamp.sameFile(stamp) ||
        saved->stamp.size > stamp.size || saved->stamp.size < LineIndexFile::FingerprintSize)
        return std::nullopt;
    // Equal stamps mean nothing changed since counting; otherwise the file can at most have grown
    // past the counted bytes.
    const bool complete = saved->stamp == stamp;
    // The same size with another stamp is an edit in place, whatever the fingerprints say.
    if (!complete && saved->stamp.size == stamp.size)
        return std::nullopt;
    // With a saved size of 1000, bytes 0 to FingerprintSize-1 and 1000-FingerprintSize to 999 are
    // hashed now and compared, so an append keeps the index but a rewrite of those bytes drops it.
    if (fingerprint(file, 0) != saved->head ||
        fingerprint(file, saved->stamp.size - LineIndexFile::FingerprintSize) != saved->tail)
        return std::nullopt;
    Saved found{std::move(saved->index), complete};
    // The saved path is the resolved one, so the index takes the path it was opened by and the
    // file's present identity.
    found.index.path = file.path();
    found.index.identity = file.identity();
    return found;
}

std::optional<LineIndex> LineIndexCache::load(InputFile &file)
{
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    if (!stamp)
        return std::nullopt;
    // Small files are looked up only among the remembered counts, never in an index file.
    if (stamp->size < m_indexedSize) {
        std::optional<LineIndex> index = m_counts.find(*stamp);
        if (index)
            index->path = file.path();
        return index;
    }
    std::optional<Saved> saved = loadIndex(file, *stamp);
    // A partial index of a grown file is no finished count; count resumes from it instead.
    if (!saved || !saved->complete)
        return std::nullopt;
    return std::move(saved->index);
}

std::optional<LineIndex> LineIndexCache::loadByPath(const std::string &path)
{
    // Works from the path alone, without opening the file, so only the counts of small files can
    // be found this way.
    const std::optional<FileStamp> stamp = FileStamp::ofPath(path);
    if (!stamp || stamp->size >= m_indexedSize)
        return std::nullopt;
    std::optional<LineIndex> index = m_counts.find(*stamp);
    if (index)
        index->path = path;
    return index;
}

std::optional<LineIndex> LineIndexCache::count(LineCounter &counter, InputFile &file, const ReadProgress &progress)
{
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    // Without a stamp nothing could be saved or matched, so the file is just counted.
    if (!stamp)
        return counter.count(file, progress);
    std::optional<LineIndex> index;
    if (stamp->size < m_indexedSize) {
        if ((index = load(file)))
            return index;
        index = counter.count(file, progress);
    } else {
        std::optional<Saved> saved = loadIndex(file, *stamp);
        if (saved && saved->complete)
            return std::move(saved->index);
        // A saved partial index lets the counter go on from the bytes already counted instead of
        // starting over.
        index = saved ? counter.countOnward(file, std::move(saved->index), progress) : counter.count(file, progress);
    }
    if (index)
        save(file, *stamp, *index);
    return index;
}

void LineIndexCache::save(InputFile &file, const FileStamp &stampBefore, const LineIndex &index)
{
    const std::optional<FileStamp> now = FileStamp::of(file);
    // Saves only when the file still has the stamp taken before counting and the index covers
    // exactly that size, so a file changed during counting leaves nothing behind.
    if (!now || !(*now == stampBefore) || index.size != stampBefore.size || !LineIndexFile::fits(index))
        return;
    if (stampBefore.size < m_indexedSize)
        m_counts.remember(stampBefore, index);
    else
        saveIndex(file, stampBefore, index);
}

void LineIndexCache::saveIndex(InputFile &file, const FileStamp &stamp, const LineIndex &index)
{
    // Fingerprints cover the same counted bytes that loadIndex will hash again later.
    const std::optional<std::uint64_t> head = fingerprint(file, 0);
    const std::optional<std::uint64_t> tail = fingerprint(file, stamp.size - LineIndexFile::FingerprintSize);
    if (!head || !tail)
        return;
    // Only the counted fields are stored; path and identity are set again on load from the file as
    // it is then.
    LineIndexFile::Saved saved{SmallFile::realPath(file.path()), stamp, *head, *tail, {}};
    saved.index.size = index.size;
    saved.index.lineFeeds = index.lineFeeds;
    saved.index.endsWithLineFeed = index.endsWithLineFeed;
    saved.index.checkpoints = index.checkpoints;
    try {
        UserFolders::makeFolder(m_folder);
        // The lock keeps two runs from writing into the folder at once.
        FileLock lock(m_folder + "/lock");
        std::unique_ptr<ReplacingTextFile> out = ReplacingTextFile::open(indexFile(file.path()));
        out->create();
        out->write(LineIndexFile::format(saved));
        out->commit();
    } catch (const Failure &) {
        // Without a place to keep it the index is counted again next time: slower, never wrong.
    } catch (const std::bad_alloc &) {
    }
}

void LineIndexCache::saveCounts()
{
    // The folder and the lock are skipped entirely when m_counts has nothing new to write.
    if (!m_counts.hasNews())
        return;
    try {
        UserFolders::makeFolder(m_folder);
        FileLock lock(m_folder + "/lock");
        m_counts.save();
    } catch (const Failure &) {
    }
}
