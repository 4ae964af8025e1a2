#pragma once

#include "extract/linecounter.h"
#include "extract/lineindexcache.h"
#include "extract/linereservoir.h"
#include "extract/sampler.h"

#include <optional>
#include <vector>

// Line from each file: its unit is the file. The window's one line is drawn from the file's counted lines once
// it was read, and fetched from the still-open file; a stream cannot be read twice, and several picks are one pass
// anyway, so then the lines are drawn while the file is read.
class EachFileLineSampler : public Sampler
{
public:
    // A smaller file is counted afresh: reading it costs less than reading and writing the saved counts.
    static constexpr std::uint64_t SmallestSaved = 1024 * 1024;

    explicit EachFileLineSampler(const SamplerContext &context);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;

private:
    SamplerContext m_context;
    LineCounter m_counter;
    // Saved counts and indexes, unless the run was asked not to use them.
    std::unique_ptr<LineIndexCache> m_cache;
    // The file just read: counted, or its lines drawn.
    std::shared_ptr<InputFile> m_file;
    std::optional<LineIndex> m_index;
    std::optional<std::vector<LineReservoir::Line>> m_sampled;
    // Several picks of a counted file, by their places.
    std::optional<std::vector<std::uint64_t>> m_places;
};
