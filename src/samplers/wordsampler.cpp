#include "samplers/wordsampler.h"

#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "input/inputfile.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"
#include "draw/randomsource.h"
#include "samplers/runpacer.h"
#include "draw/wordpicker.h"
#include "text/linerule.h"
#include "text/wordsplitter.h"

#include <algorithm>

namespace {

// One word of a chunk by the word rule; a chunk that leaves no word gives an empty row.
std::string pickWord(RandomSource &random, std::string_view chunk)
{
    const std::uint64_t words = WordSplitter::countWords(chunk);
    if (words == 0)
        return {};
    const std::int64_t index = random.randomNumberLong(0, std::int64_t(words - 1));
    return WordSplitter::wordAt(chunk, std::uint64_t(index));
}

} // namespace

bool WordSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress)
{
    m_file.clear();
    m_path = &path;
    m_direct = m_unit == Unit::EachFile && file->stream();
    m_headerDiffers.reset();
    std::uint64_t lineFeeds = 0;
    std::string header;
    bool inHeader = m_context.options.header;
    // The header is written once it is whole, before any word of its file.
    const auto endHeader = [&] {
        inHeader = false;
        LineRule::trim(header);
        m_headerDiffers = m_context.rows.addHeader(path, std::move(header));
    };
    const auto takeChunk = [&](std::string_view chunk) {
        // The header's words take no part: the chunk goes on after its line feed.
        if (inHeader) {
            const std::size_t feed = chunk.find('\n');
            header.append(chunk.substr(0, feed));
            if (feed == std::string_view::npos)
                return;
            endHeader();
            ++lineFeeds;
            chunk.remove_prefix(feed + 1);
            if (chunk.empty())
                return;
        }
        pickWords(chunk, lineFeeds);
    };
    if (!m_reader.forEachChunk(*file, takeChunk, progress))
        return false;
    if (inHeader)
        endHeader();
    if (m_unit == Unit::AllFiles)
        m_pool.append(m_file);
    return true;
}

void WordSampler::pickWords(std::string_view chunk, std::uint64_t &lineFeeds)
{
    const PickOptions &options = m_context.options;
    if (options.drawsAsTheWindow() && !options.withSource) {
        keep(pickWord(m_context.random, chunk), 0);
        return;
    }
    const WordPicker::Kinds kinds{options.repeat, options.probability, options.inOrder};
    for (const WordMap::Word &word :
         m_picker.pickWords(m_context.random, chunk, options.count, options.skipEmpty, kinds))
        keep(m_picker.textOf(word, m_scratch), lineFeeds + word.lineFeedsBefore + 1);
    lineFeeds += m_picker.lineFeeds();
}

void WordSampler::keep(std::string_view text, std::uint64_t line)
{
    const bool withSource = m_context.options.withSource;
    if (m_direct) {
        const PendingRows::View word{text, withSource, withSource ? std::string_view(*m_path) : std::string_view(),
                                     line};
        m_context.rows.addWords(std::span(&word, 1));
    } else if (withSource) {
        m_file.add(text, *m_path, line);
    } else {
        m_file.add(text);
    }
}

void WordSampler::endFile(NumberedProcedure &procedure)
{
    // The file's words still take part; only the difference is reported.
    if (m_headerDiffers)
        procedure.run(m_context.steps.add, [&] { throw Failure(Failure::InvalidCall, *m_headerDiffers); });
    if (m_unit == Unit::EachFile)
        procedure.run(m_context.steps.add, [&] { handOver(m_file, false); });
}

void WordSampler::endRun(NumberedProcedure &procedure)
{
    // The rows appear only now, after every file was read; a stop between two parts keeps those already added.
    if (m_unit == Unit::AllFiles)
        procedure.run(m_context.steps.add, [&] { handOver(m_pool, true); });
}

bool WordSampler::handOver(PendingRows &rows, bool paced)
{
    // The store hands its rows over in runs of its own; the parts between two passes are counted across them.
    std::uint64_t left = rows.count();
    std::size_t inPart = 0;
    const bool whole = rows.replayViews([&](std::span<const PendingRows::View> words) {
        while (!words.empty()) {
            const std::size_t taken = std::min(words.size(), RowsPerHandover - inPart);
            m_context.rows.addWords(words.first(taken));
            words = words.subspan(taken);
            inPart += taken;
            left -= taken;
            if (inPart < RowsPerHandover || left == 0)
                continue;
            inPart = 0;
            if (paced && !m_context.pacer.keepGoing())
                return false;
        }
        return true;
    });
    rows.clear();
    return whole;
}
