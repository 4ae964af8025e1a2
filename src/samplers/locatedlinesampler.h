#pragma once

#include "draw/linereservoir.h"
#include "samplers/countedfiles.h"
#include "samplers/sampler.h"
#include "saved/lineindexcache.h"
#include "text/linecounter.h"

#include <cstdint>
#include <memory>
#include <optional>

struct PickOptions;

// Line from all files with K picks, or with draws with replacement, over counted files: each regular file is
// counted once (its count saved and reused), and only the lines picked are read, through the files' indexes,
// in parts (CountedFiles). K picks are drawn with the very draws the one-pass reservoir makes over the same
// lines, so a seeded run writes what it wrote when it read every file through. K at or above the line count is a
// whole shuffle: every line once, in ShuffleOrder's order, the files read once more and scattered into buckets that
// are written one at a time (CountedFiles::writeEveryLine), never held whole. Draws with
// replacement are line numbers drawn as the one-line reservoirs draw them (RepeatDraws), or without end when no
// count was given, each out of the total, written as they are drawn. A stream cannot be read twice: with few picks it goes through the reservoir beside the counted files'
// lines; with many picks, and with repeats, it is first copied to an unnamed temporary file, which is then counted
// like a file, so memory stays flat whatever its size.
class LocatedLineSampler : public Sampler
{
public:
    // Up to this many picks, streams are drawn from as they are read.
    static constexpr std::uint64_t StreamedPicks = 65536;

    explicit LocatedLineSampler(const SamplerContext &context, std::uint64_t streamedPicks = StreamedPicks);

    // Whether the run's options are this sampler's in line-all.
    static bool serves(const PickOptions &options);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endRun(NumberedProcedure &procedure) override;

private:
    // The stream copied to a temporary file and counted; false when progress asked to stop.
    bool readSpilled(InputFile &file, const ReadProgress &progress);
    void writeRepeats();
    void writePicks();
    void writeReservoir();

    SamplerContext m_context;
    LineCounter m_counter;
    std::unique_ptr<LineIndexCache> m_cache;
    CountedFiles m_files;
    // Beside the counted files, the streams' lines while few are picked.
    std::optional<LineReservoir> m_reservoir;
    std::size_t m_kept = 0;
};
