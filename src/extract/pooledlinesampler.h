#pragma once

#include "extract/linecounter.h"
#include "extract/lineindexcache.h"
#include "extract/linereservoir.h"
#include "extract/sampler.h"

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
    // A counted file; file is empty when it had to be closed after counting. A file read as a stream cannot be
    // read again: one of its lines, drawn while it was read, is held instead.
    struct PooledFile
    {
        std::shared_ptr<InputFile> file;
        LineIndex index;
        std::uint64_t entries = 0;
        std::optional<LineReservoir::Line> held;
        bool unopened = false; // counted by its saved count: opened only when picked
    };

    bool readStream(InputFile &file, const std::string &path, const ReadProgress &progress);
    // Hands line of pooled file owner over; throws Failure when that file no longer holds what was counted.
    void addLine(PooledFile &owner, std::uint64_t line);
    // Opens an unopened pooled file; false when it is not the file its saved count is of, and was counted again.
    bool openSaved(PooledFile &owner);

    SamplerContext m_context;
    LineCounter m_counter;
    // Saved counts and indexes, unless the run was asked not to use them.
    std::unique_ptr<LineIndexCache> m_cache;
    std::uint64_t m_keepAtMost;
    std::uint64_t m_kept = 0;
    std::deque<PooledFile> m_pool; // grows without copying what it holds: no moment holds it twice
    std::uint64_t m_pooled = 0;
};
