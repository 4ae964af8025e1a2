/*
 * Works out the rows each extraction mode should give by reading every listed file whole, as lines
 * or as chunks, and drawing from the given random source. run reads each path through readEntries,
 * counts the files that fail to read and skips them. The per-file modes draw as each file is read.
 * The all-files modes gather every entry into one pool and draw only after the loop. Each draw
 * consumes the source, so the rows depend on both the seed and the order of paths.
 */
#include "support/referenceextraction.h"

#include "core/failure.h"
#include "draw/randomsource.h"
#include "text/textfilereader.h"
#include "text/wordsplitter.h"

#include <optional>

namespace {

// A chunk with no words gives an empty string without drawing, so it does not advance the random
// source.
std::string pickWord(const std::string &chunk, RandomSource &random)
{
    const std::vector<std::string> words = WordSplitter::splitIntoWords(chunk);
    if (words.empty())
        return {};
    // Asks for an index from 0 through size - 1; for example, three words give the range 0 to 2.
    return words[std::size_t(random.randomNumberLong(0, std::int64_t(words.size()) - 1))];
}

// Only Failure is caught: the file is counted in failedReads and skipped through nullopt, and any
// other exception propagates.
std::optional<std::vector<std::string>> readEntries(bool lines, const std::string &path, int &failedReads)
{
    try {
        return (lines ? TextFileReader::readFileLines(path) : TextFileReader::readFileChunks(path)).toStrings();
    } catch (const Failure &) {
        ++failedReads;
        return std::nullopt;
    }
}

} // namespace

ReferenceExtraction::Outcome ReferenceExtraction::run(ExtractMode mode, const std::vector<std::string> &paths,
                                                      RandomSource &random)
{
    Outcome outcome;
    // The line modes read lines; the two word modes read chunks and split them later.
    const bool lines = mode == ExtractMode::LineFromEachFile || mode == ExtractMode::LineFromAllFiles;
    std::vector<std::string> pool;
    bool anyRead = false;
    for (const std::string &path : paths) {
        const auto entries = readEntries(lines, path, outcome.failedReads);
        if (!entries)
            continue;
        anyRead = true;
        switch (mode) {
        case ExtractMode::LineFromEachFile:
            outcome.rows.push_back(
                (*entries)[std::size_t(random.randomNumberLong(0, std::int64_t(entries->size()) - 1))]);
            break;
        case ExtractMode::WordFromEachFile:
            for (const std::string &chunk : *entries)
                outcome.rows.push_back(pickWord(chunk, random));
            break;
        case ExtractMode::LineFromAllFiles:
        case ExtractMode::WordFromAllFiles:
            // Entries keep file order, so the pool's index order is the order of paths, then of
            // entries within each file.
            pool.insert(pool.end(), entries->begin(), entries->end());
            break;
        }
    }
    // anyRead guards the draw: with no readable file the pool is empty, and the bound size - 1
    // would be -1.
    if (mode == ExtractMode::LineFromAllFiles && anyRead)
        outcome.rows.push_back(pool[std::size_t(random.randomNumberLong(0, std::int64_t(pool.size()) - 1))]);
    // One word is drawn per chunk of the whole pool, after every file has been read.
    if (mode == ExtractMode::WordFromAllFiles)
        for (const std::string &chunk : pool)
            outcome.rows.push_back(pickWord(chunk, random));
    return outcome;
}
