/*
 * Collects words from each file for the word modes. read goes through the file chunk by chunk,
 * holds back the header line when one is asked for, and picks words from the chunks into m_file.
 * For the each-file unit, endFile hands those words to the rows. For the all-files unit, read
 * moves them into m_pool, and endRun hands the pool over in slices of RowsPerHandover, asking the
 * pacer between slices whether to go on. Line numbers of words come from the line feeds of the
 * chunks read before.
 */
#include "extract/wordsampler.h"

#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "extract/bytescanner.h"
#include "extract/pickedrows.h"
#include "extract/pickoptions.h"
#include "extract/randomsource.h"
#include "extract/runpacer.h"
#include "extract/wordpicker.h"
#include "extract/wordsplitter.h"

#include <algorithm>
#include <optional>

namespace {

// One word of a chunk by the word rule; a chunk that leaves no word gives an empty row.
std::string pickWord(RandomSource &random, std::string_view chunk)
{
    // A chunk with no words gives an empty string rather than a draw over an empty range.
    const std::uint64_t words = WordSplitter::countWords(chunk);
    if (words == 0)
        return {};
    const std::int64_t index = random.randomNumberLong(0, std::int64_t(words - 1));
    return WordSplitter::wordAt(chunk, std::uint64_t(index));
}

// Moves the elements [begin, end) out of from; nothing when from holds nothing.
template <typename T> std::vector<T> takePart(std::vector<T> &from, std::size_t begin, std::size_t end)
{
    // Empty vectors, as lines and paths are when no line numbers were recorded, give empty parts
    // whatever the range.
    if (from.empty())
        return {};
    return std::vector<T>(std::make_move_iterator(from.begin() + std::ptrdiff_t(begin)),
                          std::make_move_iterator(from.begin() + std::ptrdiff_t(end)));
}

template <typename T> void moveAppend(std::vector<T> &to, std::vector<T> &from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    // from is left empty, so its moved-from elements are not used again.
    from.clear();
}

} // namespace

bool WordSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress)
{
    // Each file starts with no words and no header difference, so nothing of the previous file
    // carries over.
    m_file = Words{};
    m_headerDiffers.clear();
    std::uint64_t lineFeeds = 0;
    std::optional<std::string> header;
    if (m_context.options.header)
        header.emplace();
    // inHeader stays set across chunks until the header's line feed arrives, since a chunk can end
    // inside the header.
    bool inHeader = m_context.options.header;
    const auto takeChunk = [&](std::string_view chunk) {
        // The header's words take no part: the chunk goes on after its line feed.
        if (inHeader) {
            const std::size_t feed = chunk.find('\n');
            header->append(chunk.substr(0, feed));
            if (feed == std::string_view::npos)
                return;
            inHeader = false;
            ++lineFeeds;
            chunk.remove_prefix(feed + 1);
            // A chunk that ends right after the header would otherwise still give an empty pick.
            if (chunk.empty())
                return;
        }
        pickWords(chunk, lineFeeds);
    };
    if (!m_reader.forEachChunk(*file, takeChunk, progress))
        return false;
    if (header) {
        // A header ending in CRLF keeps no CR.
        if (!header->empty() && header->back() == '\r')
            header->pop_back();
        // A non-empty result is kept and reported as a failure in endFile.
        m_headerDiffers = m_context.rows.addHeader(path, std::move(*header));
    }
    // Every recorded line gets the file's path; with no lines recorded there are no paths either.
    m_file.paths.assign(m_file.lines.size(), path);
    if (m_unit == Unit::AllFiles) {
        moveAppend(m_pool.texts, m_file.texts);
        moveAppend(m_pool.lines, m_file.lines);
        moveAppend(m_pool.paths, m_file.paths);
    }
    return true;
}

void WordSampler::pickWords(std::string_view chunk, std::uint64_t &lineFeeds)
{
    const PickOptions &options = m_context.options;
    // The window's way: one word per chunk by WordSplitter's word rule, with no line number.
    if (options.drawsAsTheWindow() && !options.withSource) {
        m_file.texts.push_back(pickWord(m_context.random, chunk));
        return;
    }
    const WordPicker::Kinds kinds{options.repeat, options.probability, options.inOrder};
    for (WordPicker::Pick &pick : WordPicker::pick(m_context.random, chunk, options.count, options.skipEmpty, kinds)) {
        m_file.texts.push_back(std::move(pick.text));
        // Line numbers start at 1: the line feeds of earlier chunks plus those before the word in
        // this chunk.
        m_file.lines.push_back(lineFeeds + pick.lineFeedsBefore + 1);
    }
    if (options.withSource)
        lineFeeds += ByteScanner::countLineFeeds(chunk.data(), chunk.size());
}

void WordSampler::endFile(NumberedProcedure &procedure)
{
    // The file's words still take part; only the difference is reported.
    if (!m_headerDiffers.empty())
        procedure.run(m_context.steps.add, [&] { throw Failure(Failure::InvalidCall, m_headerDiffers); });
    if (m_unit == Unit::EachFile)
        procedure.run(m_context.steps.add,
                      [&] { m_context.rows.addWords(std::move(m_file.texts), m_file.lines, m_file.paths); });
}

void WordSampler::endRun(NumberedProcedure &procedure)
{
    // The rows appear only now, after every file was read; a stop between two parts keeps those already added.
    if (m_unit == Unit::AllFiles)
        procedure.run(m_context.steps.add, [&] { handOverPool(); });
}

bool WordSampler::handOverPool()
{
    Words &pool = m_pool;
    std::size_t from = 0;
    // The do loop hands over an empty pool once as well.
    do {
        // If RowsPerHandover were 1000, 2500 words would go as [0,1000), [1000,2000) and
        // [2000,2500).
        const std::size_t to = std::min(pool.texts.size(), from + RowsPerHandover);
        // Elements are moved out but not erased, so pool.texts keeps its size and the slice bounds
        // stay valid.
        m_context.rows.addWords(takePart(pool.texts, from, to), takePart(pool.lines, from, to),
                                takePart(pool.paths, from, to));
        // The pacer is asked only when more remains, so a finished handover never reports a stop.
        if (to < pool.texts.size() && !m_context.pacer.keepGoing())
            return false;
        from = to;
    } while (from < pool.texts.size());
    return true;
}
