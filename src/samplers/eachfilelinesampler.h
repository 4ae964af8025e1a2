#pragma once

#include "text/linecounter.h"
#include "saved/lineindexcache.h"
#include "draw/linereservoir.h"
#include "draw/shuffleorder.h"
#include "samplers/sampler.h"

#include <memory>
#include <optional>
#include <vector>

// Line from each file: its unit is the file. The window's one line is drawn from the file's counted lines once
// it was read, and fetched from the still-open file. K lines of a regular file are drawn the same way: the K line
// numbers once it was counted, located block by block in the file's order and written from the file, so that K
// picks cost about one more read and memory grows with K only; K draws with replacement alike. A stream cannot be
// read twice, and empty lines skipped are not counted, so then the lines are drawn while the file is read; a stream
// of which many lines are picked is copied to a temporary file first, and counted.
class EachFileLineSampler : public Sampler
{
public:
    // Drawn lines up to this long are held from locating them to writing them.
    static constexpr std::size_t HeldLineLength = 4096;
    // A smaller file is counted afresh: reading it costs less than reading and writing the saved counts.
    static constexpr std::uint64_t SmallestSaved = 1024 * 1024;
    // A file of more lines that every line of is picked is scattered into buckets as it is read once more, and
    // written a bucket at a time (CountedFiles::writeEveryLine): its lines are never held together.
    static constexpr std::uint64_t HeldWholeUpTo = 65536;
    // Up to this many picks, a stream's lines are drawn as it is read; with more, it is counted through a copy.
    static constexpr std::uint64_t HeldStreamPicks = 65536;

    explicit EachFileLineSampler(const SamplerContext &context);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;

private:
    // Line numbers drawn from the counted file: each once, ascending, and the order the rows are written in (as
    // places in numbers).
    struct Draw
    {
        std::vector<std::uint64_t> numbers;
        std::vector<std::size_t> order;
    };
    // K distinct lines in random or input order, or with -r K draws with replacement: drawPlaces, each line once.
    Draw drawLines(std::uint64_t lines);
    void addDrawnLines(const Draw &draw);
    // Whether every line of the counted file is picked, and it has more than HeldWholeUpTo.
    bool wholeShuffle() const;
    // Whether more than HeldWholeUpTo lines are drawn from the counted file (not all of them): they are written
    // through buckets (CountedFiles::writePlaces) instead of located and held together.
    bool manyDraws() const;
    // The draws, as places (0-based lines, repeats with -r) in the order the rows are written.
    std::vector<std::uint64_t> drawPlaces(std::uint64_t lines);
    // The order of such a file's lines, with the draws the reservoir makes; none in input order.
    std::optional<ShuffleOrder> drawWholeShuffle();
    void writeWholeShuffle(ShuffleOrder *order);

    SamplerContext m_context;
    LineCounter m_counter;
    // Saved counts and indexes, unless the run was asked not to use them.
    std::unique_ptr<LineIndexCache> m_cache;
    // The file just read: counted, or its lines drawn.
    std::shared_ptr<InputFile> m_file;
    std::optional<LineIndex> m_index;
    // Whether m_index came through the saved counts and indexes, which a located read may yet prove wrong.
    bool m_fromSaved = false;
    std::optional<std::vector<LineReservoir::Line>> m_sampled;
    // The file drawn from with replacement while it streamed.
    std::unique_ptr<Sampler> m_streamed;
};
