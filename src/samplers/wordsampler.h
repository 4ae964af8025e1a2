#pragma once

#include "text/chunkreader.h"
#include "draw/pendingrows.h"
#include "draw/wordpicker.h"
#include "samplers/sampler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The word modes: the unit is the chunk reader's block, and each block's word is drawn as soon as the block is
// read, only the picked words being kept. Per file, a file's words are handed over once the whole file was read,
// so a read that fails halfway adds none of them; a stream, which cannot be cut short afterwards, hands each word
// over at once. Pooled, the words wait for the last file: nothing else draws between the reads and the hand-over,
// so these are the very words the pooled chunks would give. Words that wait are held in bounded memory, the rest
// in a temporary file, so an endless input costs no more than its output.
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
    // The picked words of one chunk; lineFeeds counts the line feeds of the file's chunks before it.
    void pickWords(std::string_view chunk, std::uint64_t &lineFeeds);
    void keep(std::string_view text, std::uint64_t line);
    // Hands rows over in parts, a pass due between them when paced; false when the run was stopped between two.
    bool handOver(PendingRows &rows, bool paced);

    SamplerContext m_context;
    Unit m_unit;
    ChunkReader m_reader;
    WordPicker m_picker;
    PendingRows m_file; // the file being read
    PendingRows m_pool; // every file's, in the pooled mode
    const std::string *m_path = nullptr;
    bool m_direct = false; // the file's words go straight to the rows
    std::optional<std::string> m_headerDiffers;
    std::string m_scratch; // a picked word's text without its CRs
};
