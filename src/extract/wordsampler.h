#pragma once

#include "extract/chunkreader.h"
#include "extract/sampler.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The word modes: the unit is the chunk reader's block, and each block's word is drawn as soon as the block is
// read, only the picked words being kept. Per file, a file's words are handed over once the whole file was read,
// so a read that fails halfway adds none of them. Pooled, the words wait for the last file: nothing else draws
// between the reads and the hand-over, so these are the very words the pooled chunks would give.
class WordSampler : public Sampler
{
public:
    enum class Unit { EachFile, AllFiles };

    // A long pool is handed over in parts of this many, a pass due between them.
    static constexpr std::size_t RowsPerHandover = 1024;

    WordSampler(const SamplerContext &context, Unit unit) : m_context(context), m_unit(unit) {}

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;
    void endRun(NumberedProcedure &procedure) override;

private:
    // Words picked, and with sources the line and the file each stands in.
    struct Words
    {
        std::vector<std::string> texts;
        std::vector<std::uint64_t> lines;
        std::vector<std::string> paths;
    };

    // The picked words of one chunk go to m_file; lineFeeds counts the line feeds of the file's chunks before it.
    void pickWords(std::string_view chunk, std::uint64_t &lineFeeds);
    // Hands the pool over in parts; false when the run was stopped between two.
    bool handOverPool();

    SamplerContext m_context;
    Unit m_unit;
    ChunkReader m_reader;
    Words m_file; // the file being read
    Words m_pool; // every file's, in the pooled mode
    std::string m_headerDiffers;
};
