/*
 * Picks lines from a regular gzip file by its saved index instead of a full read. It returns
 * nothing, so the caller reads the file through, when the file is a stream or has no index worth
 * using. The places the reservoir picks are fetched one by one through the index and given 1-based
 * line numbers.
 */
#include "samplers/gzippicker.h"

#include "saved/lineindexcache.h"

#include <sys/stat.h>

std::optional<std::vector<LineReservoir::Line>> GzipPicker::pick(LineIndexCache &cache, RandomSource &random,
                                                                 const std::string &path, std::uint64_t count,
                                                                 const ReadProgress &progress, std::uint64_t *lines)
{
    // Only a regular file can be opened a second time: a FIFO would wait for a writer.
    struct stat info;
    // The path "-" and any path that cannot be stat'ed also fall back to a full read.
    if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::optional<GzipIndex> index = cache.gzipIndex(path, progress, LineIndexCache::GzipBuild::WhenSeenBefore);
    if (!index)
        return std::nullopt;
    if (lines)
        *lines = index->entryCount();
    std::vector<LineReservoir::Line> picked;
    // pickPlaces needs only the line total, so the draws are made without the text; the places it
    // gives are 0-based.
    for (const std::uint64_t place : LineReservoir(random, count, false).pickPlaces(index->entryCount())) {
        const std::string text = index->fetchLine(path, place);
        LineReservoir::Line line{SpilledText(), path, place + 1};
        line.text.append(text.data(), text.size());
        picked.push_back(std::move(line));
    }
    return picked;
}
