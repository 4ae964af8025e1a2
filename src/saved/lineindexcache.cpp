/*
 * Keeps line indexes in a cache folder so a file already counted need not be read again. Files
 * smaller than the indexed size go by identity into the shared line-count file through
 * LineCountCache, which collects them in memory until saveCounts (also run by the destructor).
 * Larger files get one index file per real path, trusted only when the identity and the
 * fingerprints of the first and last FingerprintSize bytes still match. Gzip files get their
 * access points saved the same way. Every write goes through ReplacingTextFile under the folder's
 * lock, and a failed write is swallowed, so the index is only made again next time.
 */
#include "saved/lineindexcache.h"

#include "core/failure.h"
#include "core/texthash.h"
#include "input/inputfile.h"
#include "platform/filelock.h"
#include "platform/replacingtextfile.h"
#include "platform/smallfile.h"
#include "platform/userfolders.h"
#include "saved/lineindexfile.h"
#include "text/linecounter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// The hash of the FingerprintSize bytes of a file from offset, read a piece at a time into buffer (PieceSize
// bytes); nothing when they are not all there. A repeat pick then touches a few pages for it, not sixteen.
template <typename ReadAt> std::optional<std::uint64_t> fingerprint(char *buffer, std::uint64_t offset, ReadAt &&readAt)
{
    constexpr std::size_t Size = LineIndexFile::FingerprintSize;
    constexpr std::size_t Piece = LineCounter::PieceSize;
    // The loop reads whole pieces, so the size must be a whole number of pieces for the last one
    // to end exactly at Size, and each piece must be a whole number of the hash's 16-byte steps.
    static_assert(Size % Piece == 0 && Piece % 16 == 0);
    TextHash::InParts hash(Size);
    // Every piece but the last goes to add and the last closes the hash: with four pieces, three
    // are added and the fourth is passed to end.
    for (std::size_t done = 0; done < Size; done += Piece) {
        if (readAt(buffer, Piece, offset + done) != Piece)
            return std::nullopt;
        if (done + Piece < Size)
            hash.add(std::string_view(buffer, Piece));
        else
            return hash.end(std::string_view(buffer, Piece));
    }
    // Reached only if Size were zero and the loop never ran.
    return std::nullopt;
}

// Reads count bytes at offset by repeating pread, retrying on EINTR and stopping at an error or
// the end of the file. A result below count tells the caller the bytes are not all there.
std::size_t readAt(int descriptor, char *buffer, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        // pread leaves the descriptor's file offset as it was, so the fingerprint reads do not
        // disturb other readers of the descriptor.
        const ssize_t got = ::pread(descriptor, buffer + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

// The first line of a saved gzip index; a cache file starting with GzipSeen is only a note that
// the file was met once before.
constexpr std::string_view GzipHeader = "kestrand gzip index 1\n";
constexpr std::string_view GzipSeen = "kestrand gzip seen 1\n";

// The header of a saved gzip index: what it is of, and the fingerprints of that file's ends.
std::string gzipHeader(const std::string &realPath, std::uint64_t head, std::uint64_t tail)
{
    // Backslashes and line feeds are escaped, so a path holding a line feed cannot end its header
    // line early; the header is later compared byte for byte.
    std::string escaped;
    for (const char c : realPath)
        escaped += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return std::string(GzipHeader) + "path " + escaped + "\nhead " + TextHash::hexText(head) + "\ntail " +
           TextHash::hexText(tail) + "\n";
}

// Owns a read-only descriptor for the scope of one call and closes it on every way out; when the
// open fails it holds -1.
class Descriptor
{
public:
    explicit Descriptor(const std::string &path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// Both thresholds are raised to at least FingerprintSize, so any file indexed on disk holds both
// fingerprint ranges and size - FingerprintSize cannot wrap below zero: an indexedSize of 0
// becomes FingerprintSize.
LineIndexCache::LineIndexCache(std::string folder, std::uint64_t indexedSize, std::uint64_t gzipIndexedSize)
    : m_folder(std::move(folder)), m_indexedSize(std::max<std::uint64_t>(indexedSize, LineIndexFile::FingerprintSize)),
      m_gzipIndexedSize(std::max<std::uint64_t>(gzipIndexedSize, LineIndexFile::FingerprintSize)),
      m_counts(m_folder + "/line-counts")
{
}

LineIndexCache::~LineIndexCache()
{
    // The counts remembered this run are written here, and a destructor must not throw, so any
    // failure is dropped.
    try {
        saveCounts();
    } catch (...) {
    }
}

char *LineIndexCache::fingerprintBuffer()
{
    // Allocated on first use, PieceSize bytes, then reused by every fingerprint.
    if (!m_fingerprintBuffer)
        m_fingerprintBuffer.reset(new char[LineCounter::PieceSize]);
    return m_fingerprintBuffer.get();
}

std::optional<std::uint64_t> LineIndexCache::fingerprintOf(InputFile &file, std::uint64_t offset, char *buffer)
{
    return fingerprint(buffer, offset,
                       [&](char *into, std::size_t count, std::uint64_t at) { return file.readAt(into, count, at); });
}

std::optional<std::uint64_t> LineIndexCache::fingerprintOf(int descriptor, std::uint64_t offset, char *buffer)
{
    return fingerprint(buffer, offset, [&](char *into, std::size_t count, std::uint64_t at) {
        return readAt(descriptor, into, count, at);
    });
}

std::string LineIndexCache::cacheFile(std::string_view kind, const std::string &realPath) const
{
    // The name is the kind and a hash of the real path, so two paths to one file share one cache
    // file.
    return m_folder + "/" + std::string(kind) + "-" + TextHash::hexText(TextHash::of(realPath));
}

std::string LineIndexCache::indexFile(const std::string &path) const
{
    return cacheFile("index", SmallFile::realPath(path));
}

void LineIndexCache::tellDamage(std::function<void(const std::string &message)> tell)
{
    // Copied here, because the original is then moved into the line-count cache.
    m_tellDamage = tell;
    m_counts.tellDamage(std::move(tell));
}

void LineIndexCache::damaged(const std::string &cacheFile, const std::string &what, const std::string &path)
{
    // Each cache file is reported at most once, however often it is read.
    if (m_tellDamage && m_toldDamaged.insert(cacheFile).second)
        m_tellDamage("the saved " + what + " of " + path + " cannot be used, " +
                     (what == "line index" ? "it is counted again: " : "they are found again: ") + cacheFile +
                     ": damaged or of another version");
}

std::optional<LineIndex> LineIndexCache::loadIndex(InputFile &file, char *buffer)
{
    const FileIdentity &identity = file.identity();
    const std::string realPath = SmallFile::realPath(file.path());
    std::optional<std::string> text;
    try {
        text = SmallFile::read(cacheFile("index", realPath));
    } catch (const Failure &) {
        return std::nullopt;
    }
    // Only the very version that was counted: a file that grew is counted again in whole. Its old bytes may
    // have been rewritten in the same write that grew it (a copy over it keeps the inode), and nothing short
    // of reading them all tells, which is what counting costs: the ends' fingerprints miss an edit between them,
    // and sampled bytes miss one between the samples.
    std::optional<LineIndexFile::Saved> saved = text ? LineIndexFile::parse(*text) : std::nullopt;
    if (text && !saved)
        damaged(cacheFile("index", realPath), "line index", file.path());
    // Besides a matching path and identity, the size must hold a whole fingerprint, or the tail's
    // offset would wrap below zero.
    if (!saved || saved->realPath != realPath || !(saved->identity == identity) ||
        saved->identity.size < LineIndexFile::FingerprintSize)
        return std::nullopt;
    // A fingerprint that could not be read is nothing, which never equals a saved value, so a
    // short read also counts as a mismatch.
    if (fingerprintOf(file, 0, buffer) != saved->head ||
        fingerprintOf(file, saved->identity.size - LineIndexFile::FingerprintSize, buffer) != saved->tail)
        return std::nullopt;
    LineIndex index = std::move(saved->index);
    // The saved path is the real one; the index takes the path and identity of the file as opened
    // now.
    index.path = file.path();
    index.identity = identity;
    return index;
}

std::optional<LineIndex> LineIndexCache::loadSaved(InputFile &file)
{
    // A sequential input cannot be read at an offset, so no saved index is tried for it.
    if (file.sequential())
        return std::nullopt;
    if (file.identity().size < m_indexedSize) {
        std::optional<LineIndex> index = m_counts.find(file.identity());
        if (index)
            index->path = file.path();
        return index;
    }
    return loadIndex(file, fingerprintBuffer());
}

std::optional<LineIndex> LineIndexCache::loadByPath(const std::string &path)
{
    const std::optional<FileIdentity> identity = FileIdentity::ofPath(path);
    // Only files small enough for the line-count file are looked up, by a stat of the path alone,
    // without opening it.
    if (!identity || identity->size >= m_indexedSize)
        return std::nullopt;
    std::optional<LineIndex> index = m_counts.find(*identity);
    if (index)
        index->path = path;
    return index;
}

std::optional<LineIndex> LineIndexCache::count(LineCounter &counter, InputFile &file, const ReadProgress &progress)
{
    if (file.sequential())
        return counter.count(file, progress);
    std::optional<LineIndex> index;
    if (file.identity().size < m_indexedSize) {
        // Below the indexed size this goes to the line-count cache.
        if ((index = loadSaved(file)))
            return index;
        index = counter.count(file, progress);
    } else {
        // The counter's buffer, whose first pages the pick reads into next anyway, takes the fingerprints' reads.
        if ((index = loadIndex(file, counter.lendBuffer())))
            return index;
        index = counter.count(file, progress);
    }
    if (index)
        save(file, *index);
    return index;
}

std::optional<LineIndex> LineIndexCache::recount(LineCounter &counter, InputFile &file, const ReadProgress &progress)
{
    if (file.sequential())
        return counter.count(file, progress);
    if (file.identity().size < m_indexedSize) {
        // The old count stops serving in this run too; the new one is remembered by save below.
        m_counts.forget(file.identity());
    } else {
        try {
            UserFolders::makeFolder(m_folder);
            FileLock lock(m_folder + "/lock");
            // Removed under the folder's lock; the result is ignored, since a missing index file
            // is the aim anyway.
            std::remove(cacheFile("index", SmallFile::realPath(file.path())).c_str());
        } catch (const Failure &) {
        }
    }
    std::optional<LineIndex> index = counter.count(file, progress);
    if (index)
        save(file, *index);
    return index;
}

void LineIndexCache::save(InputFile &file, const LineIndex &index)
{
    const FileIdentity &identity = file.identity();
    // Kept only when the count is of this very version and the file did not change while it was
    // counted; otherwise the saved index would describe other bytes.
    if (!(index.identity == identity) || index.size != identity.size || !LineIndexFile::fits(index) ||
        !file.unchanged())
        return;
    if (identity.size < m_indexedSize)
        m_counts.remember(index);
    else
        saveIndex(file, index);
}

void LineIndexCache::saveIndex(InputFile &file, const LineIndex &index)
{
    const std::optional<std::uint64_t> head = fingerprintOf(file, 0, fingerprintBuffer());
    // The index's size is at least the indexed size, itself at least FingerprintSize, so this
    // offset is valid.
    const std::optional<std::uint64_t> tail =
        fingerprintOf(file, index.identity.size - LineIndexFile::FingerprintSize, fingerprintBuffer());
    if (!head || !tail)
        return;
    // Only the counted fields are copied into the saved index; its path is left out, as the real
    // path is stored on its own.
    LineIndexFile::Saved saved{SmallFile::realPath(file.path()), index.identity, *head, *tail, {}};
    saved.index.size = index.size;
    saved.index.lineFeeds = index.lineFeeds;
    saved.index.endsWithLineFeed = index.endsWithLineFeed;
    saved.index.checkpoints = index.checkpoints;
    replace(cacheFile("index", saved.realPath), LineIndexFile::format(saved));
}

void LineIndexCache::replace(const std::string &file, const std::string &text)
{
    try {
        UserFolders::makeFolder(m_folder);
        FileLock lock(m_folder + "/lock");
        // Swept only under the lock, so no writer's unfinished file is taken for abandoned.
        ReplacingTextFile::sweepAbandoned(m_folder);
        std::unique_ptr<ReplacingTextFile> out = ReplacingTextFile::open(file);
        out->create();
        out->write(text);
        out->commit();
    } catch (const Failure &) {
        // Without a place to keep it the index is made again next time: slower, never wrong.
    }
}

void LineIndexCache::saveCounts()
{
    // Nothing remembered or forgotten since the last save: the folder is not touched at all.
    if (!m_counts.hasNews())
        return;
    try {
        UserFolders::makeFolder(m_folder);
        FileLock lock(m_folder + "/lock");
        ReplacingTextFile::sweepAbandoned(m_folder);
        m_counts.save();
    } catch (const Failure &) {
    }
}

std::string LineIndexCache::gzipIndexFile(const std::string &path) const
{
    return cacheFile("gzip", SmallFile::realPath(path));
}

std::optional<GzipIndex> LineIndexCache::gzipIndex(const std::string &path, const ReadProgress &progress,
                                                   GzipBuild build)
{
    const Descriptor file(path);
    const std::optional<FileIdentity> identity = FileIdentity::ofDescriptor(file.get());
    unsigned char magic[2] = {0, 0};
    // Files below the gzip threshold, or not starting with the gzip magic bytes 1f 8b, get no
    // access points.
    if (!identity || identity->size < m_gzipIndexedSize || ::pread(file.get(), magic, 2, 0) != 2 || magic[0] != 0x1f ||
        magic[1] != 0x8b)
        return std::nullopt;
    const std::string realPath = SmallFile::realPath(path);
    if (std::optional<GzipIndex> saved = loadGzipIndex(file.get(), realPath, *identity))
        return saved;
    // On the first sighting only a note naming the file's identity is written and nothing is
    // returned; a later call with the same identity finds the note and builds. A changed file has
    // another identity, so it counts as first seen again.
    if (build == GzipBuild::WhenSeenBefore) {
        const std::string seen = std::string(GzipSeen) + identity->text() + "\n";
        std::optional<std::string> noted;
        try {
            noted = SmallFile::read(cacheFile("gzip", realPath));
        } catch (const Failure &) {
        }
        if (noted != seen) {
            replace(cacheFile("gzip", realPath), seen);
            return std::nullopt;
        }
    }
    std::optional<GzipIndex> index = GzipIndex::build(file.get(), *identity, path, progress);
    if (index)
        saveGzipIndex(file.get(), realPath, *index);
    return index;
}

std::optional<GzipIndex> LineIndexCache::loadGzipIndex(int descriptor, const std::string &realPath,
                                                       const FileIdentity &identity)
{
    std::optional<std::string> text;
    try {
        text = SmallFile::read(cacheFile("gzip", realPath));
    } catch (const Failure &) {
        return std::nullopt;
    }
    // The gzip threshold is at least FingerprintSize, so the tail's offset cannot wrap.
    const std::optional<std::uint64_t> head = fingerprintOf(descriptor, 0, fingerprintBuffer());
    const std::optional<std::uint64_t> tail =
        fingerprintOf(descriptor, identity.size - LineIndexFile::FingerprintSize, fingerprintBuffer());
    if (!text || !head || !tail)
        return std::nullopt;
    const std::string file = cacheFile("gzip", realPath);
    // A note that the file was seen once is not an index; anything else that is neither is damaged.
    if (text->compare(0, GzipHeader.size(), GzipHeader) != 0) {
        if (text->compare(0, GzipSeen.size(), GzipSeen) != 0)
            damaged(file, "access points", realPath);
        return std::nullopt;
    }
    const std::string header = gzipHeader(realPath, *head, *tail);
    // The checksum line closes the file: "end " and 16 digits and a line feed.
    constexpr std::size_t EndSize = 4 + 16 + 1;
    // Another file's header, or this file's of before it changed: found again without a word.
    if (text->compare(0, header.size(), header) != 0)
        return std::nullopt;
    // The checksum covers the header and the body, everything before the last EndSize bytes; a
    // file too short to hold both is damaged.
    if (text->size() < header.size() + EndSize ||
        text->compare(text->size() - EndSize, EndSize,
                      "end " +
                          TextHash::hexText(TextHash::of(std::string_view(*text).substr(0, text->size() - EndSize))) +
                          "\n") != 0) {
        damaged(file, "access points", realPath);
        return std::nullopt;
    }
    std::optional<GzipIndex> index =
        GzipIndex::parse(std::string_view(*text).substr(header.size(), text->size() - header.size() - EndSize));
    if (!index)
        damaged(file, "access points", realPath);
    // A well-formed index of another identity is dropped without a word, like a foreign header.
    if (!index || !(index->identity() == identity))
        return std::nullopt;
    return index;
}

void LineIndexCache::saveGzipIndex(int descriptor, const std::string &realPath, const GzipIndex &index)
{
    // The file may have changed while it was indexed; then the index is not saved.
    if (!index.identity().stillDescribes(descriptor))
        return;
    const std::optional<std::uint64_t> head = fingerprintOf(descriptor, 0, fingerprintBuffer());
    const std::optional<std::uint64_t> tail =
        fingerprintOf(descriptor, index.identity().size - LineIndexFile::FingerprintSize, fingerprintBuffer());
    if (!head || !tail)
        return;
    std::string text = gzipHeader(realPath, *head, *tail) + index.format();
    // The checksum over header and body is the one loadGzipIndex checks before parsing.
    text += "end " + TextHash::hexText(TextHash::of(text)) + "\n";
    replace(cacheFile("gzip", realPath), text);
}
