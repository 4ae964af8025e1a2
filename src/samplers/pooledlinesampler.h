#pragma once

#include "text/linecounter.h"
#include "saved/lineindexcache.h"
#include "draw/linereservoir.h"
#include "samplers/sampler.h"
#include "core/textlist.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Line from all files, as the window draws it: its unit is all files. The pool is never held: each file is
// counted and kept open, and the chosen line is fetched from its open file at the end, within the bytes counted.
// A file appended to, renamed or replaced meanwhile thus gives the line it held when it was read. Should
// descriptors run short, the files past the limit are closed after counting and opened again only for the pick,
// which then takes them only if they are still the same file holding at least the bytes counted.
// A file costs the pool its path in one list and a record of some ninety bytes: a run over a hundred thousand
// files stays in a few megabytes. What only some files need (an open descriptor, the checkpoints of a file of
// several blocks, the line drawn from a stream) is kept beside them.
class PooledLineSampler : public Sampler
{
public:
    // Descriptors the sampler leaves free for everything else when it keeps its files open.
    static constexpr std::uint64_t ReservedDescriptors = 64;

    explicit PooledLineSampler(const SamplerContext &context);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    // A file whose line count was saved joins the pool unopened.
    bool takeUnopened(const std::string &path) override;
    void endRun(NumberedProcedure &procedure) override;

private:
    static constexpr std::uint32_t NoDetail = UINT32_MAX;

    // A counted file, its path the same row of m_paths: its index without the path and the checkpoints, which
    // are kept apart. entries is 0 once the file dropped out of the draw.
    struct PooledFile
    {
        LineCount count;
        std::uint64_t entries = 0;
        std::uint32_t detail = NoDetail; // in m_details
        bool unopened = false;           // counted by its saved count: opened only when picked
        bool recounted = false;          // counted again when its bytes contradicted its saved count
    };
    // The counted file kept open, as its descriptor alone (-1 when it had to be closed after counting) until its
    // line is picked, then as the file read; the checkpoints of a file of more than one block; or the line drawn
    // while a stream was read (which cannot be read again). Thousands of files are kept open at once: a
    // descriptor costs the pool four bytes where the open file's reader costs hundreds.
    struct Detail
    {
        Detail() = default;
        Detail(Detail &&other) noexcept;
        Detail &operator=(Detail &&other) noexcept;
        ~Detail();

        int descriptor = -1;
        std::shared_ptr<InputFile> file;
        std::vector<LineIndex::Checkpoint> checkpoints;
        std::unique_ptr<LineReservoir::Line> held;
    };

    bool readStream(InputFile &file, const std::string &path, const ReadProgress &progress);
    // Adds a counted file to the pool, kept open when file is given.
    void pool(const std::string &path, const LineIndex &index, std::shared_ptr<InputFile> file, bool unopened);
    Detail &detailOf(PooledFile &owner);
    // The kept file of pooled file at, opened again from its descriptor when it was kept; nothing otherwise.
    std::shared_ptr<InputFile> keptFile(std::size_t at);
    // The pooled file's index, as its count gave it.
    LineIndex indexOf(std::size_t at);
    // Hands line of pooled file at over; throws Failure when that file no longer holds what was counted.
    void addLine(std::size_t at, std::uint64_t line);
    // Opens an unopened pooled file; false when it is not the file its saved count is of, and was counted again.
    bool openSaved(std::size_t at);
    // Pooled file at counted again as index says, open at file.
    void repool(std::size_t at, const LineIndex &index, std::shared_ptr<InputFile> file);
    // Counts pooled file at afresh when its saved count may have misled a read of it: it is still open and did
    // not change meanwhile, and was not counted again already. False when it was not.
    bool recountMisled(std::size_t at);

    SamplerContext m_context;
    LineCounter m_counter;
    // Saved counts and indexes, unless the run was asked not to use them.
    std::unique_ptr<LineIndexCache> m_cache;
    std::uint64_t m_keepAtMost;
    std::uint64_t m_kept = 0;
    std::deque<PooledFile> m_pool; // grows without copying what it holds: no moment holds it twice
    TextList m_paths;              // row i + 1: the path of m_pool[i]
    std::deque<Detail> m_details;
    std::uint64_t m_pooled = 0;
};
