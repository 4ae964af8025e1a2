#pragma once

#include "input/fileidentity.h"
#include "input/readprogress.h"
#include "saved/gzipindex.h"
#include "saved/linecountcache.h"
#include "text/lineindex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class InputFile;
class LineCounter;

// Saved line indexes, so that a repeat pick from an unchanged file reads one block instead of the whole file.
// A regular file of indexedSize bytes or more gets an index file of its own in the cache folder, checked
// against the file's identity (FileIdentity) and a fingerprint of its first and last 64 KiB. Smaller files
// share one file of counts (LineCountCache), checked against the identity alone. Anything else, a file that
// grew included, is counted afresh: an append cannot be told from a rewrite that also grew the file without
// reading the old bytes, which costs what counting them does. Every write goes through ReplacingTextFile under
// the folder's lock, which also sweeps what writes ended midway left in the folder
// (ReplacingTextFile::sweepAbandoned); a damaged or foreign file is ignored and rewritten; a folder that cannot be
// written costs only the speed. Streams and compressed files are counted as before.
class LineIndexCache
{
public:
    static constexpr std::uint64_t IndexedSize = 64 * 1024 * 1024;
    // Smaller gzip files are quicker to read through than to index.
    static constexpr std::uint64_t GzipIndexedSize = 4 * 1024 * 1024;

    // folder: UserFolders::cacheFolder() outside tests.
    explicit LineIndexCache(std::string folder, std::uint64_t indexedSize = IndexedSize,
                            std::uint64_t gzipIndexedSize = GzipIndexedSize);
    // Told once per file, naming it, when a saved index, the saved counts or saved access points are there but
    // damaged or of another version: what they held is then found again and saved anew. A file whose index no
    // longer fits it (it changed) is counted again without a word: that is what the index is checked for.
    void tellDamage(std::function<void(const std::string &message)> tell);
    // Saves the counts gathered, as saveCounts() does, silently.
    ~LineIndexCache();
    LineIndexCache(const LineIndexCache &) = delete;
    LineIndexCache &operator=(const LineIndexCache &) = delete;

    // The index of file as it is now, as counter.count(file, progress) gives it: a valid saved one or a fresh
    // count, which is saved. Nothing when progress asked to stop; the counter's failures pass through.
    std::optional<LineIndex> count(LineCounter &counter, InputFile &file, const ReadProgress &progress = {});
    // A fresh count of file, which replaces what was saved of it: for a saved index that the file's bytes
    // proved wrong although the file did not change while it was open (a stamp set back by hand or by a clock).
    std::optional<LineIndex> recount(LineCounter &counter, InputFile &file, const ReadProgress &progress = {});
    // A saved index that still describes file exactly; nothing otherwise.
    std::optional<LineIndex> loadSaved(InputFile &file);
    // The saved count of the small file path names, by its identity alone, without opening it: how a run over many
    // files totals their lines. The file is opened later only if a line of it is picked, and must then still
    // have the index's identity (InputFile::identity()), else it is counted again.
    std::optional<LineIndex> loadByPath(const std::string &path);
    // Keeps index, the count of file as it was opened; nothing is saved if the file changed since. Index files are
    // written at once, counts of small files by saveCounts().
    void save(InputFile &file, const LineIndex &index);
    void saveCounts();

    // For a gzip file of gzipIndexedSize compressed bytes or more: its saved access points when they still
    // describe it (its identity, and a fingerprint of its first and last 64 KiB), else points found now in one pass
    // (progress is told the compressed bytes) and saved. A line is then GzipIndex::fetchLine(path, line).
    // Nothing for any other file, or when progress asked to stop; damaged data fails as reading it would.
    // Finding the points costs about 2.6 times a plain read: with WhenSeenBefore they are found only when the same
    // version of the file was seen by an earlier run (noted in place of its index), so a file picked from once
    // costs no more than before.
    enum class GzipBuild { Always, WhenSeenBefore };
    std::optional<GzipIndex> gzipIndex(const std::string &path, const ReadProgress &progress = {},
                                       GzipBuild build = GzipBuild::Always);
    std::string gzipIndexFile(const std::string &path) const;

    // The index file of the file at path.
    std::string indexFile(const std::string &path) const;

private:
    // The saved index of file when it is of this very version of it; buffer (LineCounter::PieceSize bytes) takes
    // the fingerprints' reads.
    std::optional<LineIndex> loadIndex(InputFile &file, char *buffer);
    void saveIndex(InputFile &file, const LineIndex &index);
    std::optional<GzipIndex> loadGzipIndex(int descriptor, const std::string &realPath, const FileIdentity &identity);
    void saveGzipIndex(int descriptor, const std::string &realPath, const GzipIndex &index);
    // The file of the cache folder that holds what is saved of kind for the file at realPath.
    std::string cacheFile(std::string_view kind, const std::string &realPath) const;
    // The hash of the fingerprint's bytes of a file from offset, read through buffer; nothing when they are not
    // all there.
    static std::optional<std::uint64_t> fingerprintOf(InputFile &file, std::uint64_t offset, char *buffer);
    static std::optional<std::uint64_t> fingerprintOf(int descriptor, std::uint64_t offset, char *buffer);
    // The cache's own buffer of a piece's size, for the fingerprints no counter's buffer serves.
    char *fingerprintBuffer();
    // Writes text to file under the folder's lock, or does nothing when the folder cannot be written.
    void replace(const std::string &file, const std::string &text);

    std::string m_folder;
    std::uint64_t m_indexedSize;
    std::uint64_t m_gzipIndexedSize;
    LineCountCache m_counts;
    std::unique_ptr<char[]> m_fingerprintBuffer;
    std::function<void(const std::string &message)> m_tellDamage;
    std::set<std::string> m_toldDamaged; // cache files told of in this run
    void damaged(const std::string &cacheFile, const std::string &what, const std::string &path);
};
