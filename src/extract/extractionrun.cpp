#include "extract/extractionrun.h"

#include "core/numberedprocedure.h"
#include "extract/bytescanner.h"
#include "extract/chunkreader.h"
#include "extract/inputfile.h"
#include "extract/linecounter.h"
#include "extract/linereservoir.h"
#include "extract/randomsource.h"
#include "extract/rowsink.h"
#include "extract/wordpicker.h"
#include "extract/wordsplitter.h"
#include "filelist/filelist.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

// Moves the elements [begin, end) out of from; nothing when from holds nothing.
template <typename T> std::vector<T> takePart(std::vector<T> &from, std::size_t begin, std::size_t end)
{
    if (from.empty())
        return {};
    return std::vector<T>(std::make_move_iterator(from.begin() + std::ptrdiff_t(begin)),
                          std::make_move_iterator(from.begin() + std::ptrdiff_t(end)));
}

// A counted file of a pooled line run; file is empty when it had to be closed after counting. A file read as a
// stream cannot be read again: one of its lines, drawn while it was read, is held instead.
struct PooledFile
{
    std::shared_ptr<InputFile> file;
    LineIndex index;
    std::uint64_t entries = 0;
    std::optional<LineReservoir::Line> held;
};

} // namespace

ExtractionRun::ExtractionRun(ErrorReport &report, std::string location)
    : m_report(report), m_location(std::move(location))
{
}

ExtractionRun::~ExtractionRun() = default;

RunOutcome ExtractionRun::start(FileList &files, RowSink &rows, const PickOptions &options, RandomSource &random,
                                RunPacer::Pass pass)
{
    // A click during a running run's pass changes nothing.
    if (m_running)
        return {};
    // However the run ends, a failure that breaks it off must not leave Start refusing for good.
    struct EndOfRun
    {
        bool &running;
        ~EndOfRun() { running = false; }
    } endOfRun{m_running};
    m_running = true;
    m_filesPtr = &files;
    m_rowsPtr = &rows;
    m_randomPtr = &random;
    m_options = options;
    m_outcome = RunOutcome{};
    if (files.count() == 0) {
        m_outcome.noFiles = true;
        return m_outcome;
    }
    NumberedProcedure procedure(m_report, m_location);
    m_pacer.begin(std::move(pass), files.count());
    procedure.run(106, [&] { rows.clear(); });
    // The mode was read once, before any file, so changing the option meanwhile does not touch this run.
    if (options.mode == ExtractMode::LineFromEachFile)
        lineFromEachFile(procedure);
    else if (options.mode == ExtractMode::LineFromAllFiles)
        lineFromAllFiles(procedure);
    else if (options.mode == ExtractMode::WordFromEachFile)
        wordFromEachFile(procedure);
    else if (options.mode == ExtractMode::WordFromAllFiles)
        wordFromAllFiles(procedure);
    m_pacer.end();
    return m_outcome;
}

bool ExtractionRun::beginFile(NumberedProcedure &procedure, int pumpLine)
{
    procedure.run(pumpLine, [&] { m_pacer.startFile(); });
    if (m_pacer.stopRequested())
        return false;
    return true;
}

ReadProgress ExtractionRun::reading()
{
    return [this](std::size_t bytes) { return m_pacer.keepGoing(bytes); };
}

bool ExtractionRun::lookUpPath(NumberedProcedure &procedure, int line, int i, std::string &path)
{
    if (procedure.run(line, [&] { path = m_filesPtr->textAt(i); }))
        return true;
    ++m_outcome.filesFailed;
    return false;
}

void ExtractionRun::appendLine(LineCounter &counter, const std::shared_ptr<InputFile> &file, const LineIndex &index,
                               std::uint64_t line)
{
    if (m_options.withSource)
        m_rowsPtr->setSource(index.path, line + 1);
    if (std::optional<std::string> text = counter.heldLine(index, line)) {
        m_rowsPtr->appendRow(std::move(*text));
        ++m_outcome.rows;
        return;
    }
    const LineCounter::Span span = counter.locateLine(*file, index, line);
    m_rowsPtr->appendLine(file, span.offset, span.length);
    ++m_outcome.rows;
}

void ExtractionRun::lineFromEachFile(NumberedProcedure &procedure)
{
    LineCounter counter;
    const ReadProgress progress = reading();
    const int count = m_filesPtr->count(); // 110: rows added meanwhile are not this run's
    for (int i = 1; i <= count; ++i) {
        if (!beginFile(procedure, 112))
            break;
        // A file that cannot be looked up or read contributes nothing, and nothing of an earlier file is
        // reused for it: its one failure is reported and the run goes on with the next file.
        std::string path;
        if (!lookUpPath(procedure, 116, i, path))
            continue;
        std::shared_ptr<InputFile> file;
        std::optional<LineIndex> index;
        std::optional<std::vector<LineReservoir::Line>> sampled;
        if (!procedure.run(118, [&] {
                file = openFile(path);
                // A stream cannot be read twice, and several picks are one pass anyway: the lines are drawn
                // while the file is read.
                if (file->sequential() || !m_options.drawsAsTheWindow()) {
                    LineReservoir reservoir(*m_randomPtr, m_options.count, m_options.skipEmpty);
                    reservoir.feed(*file, progress);
                    if (reservoir.stopped())
                        return; // stopped: the file was not read in whole
                    sampled = reservoir.takeInRandomOrder();
                } else {
                    index = counter.count(*file, progress);
                    if (!index)
                        return; // stopped: the file was not read in whole
                }
                ++m_outcome.filesRead;
            })) {
            ++m_outcome.filesFailed;
            continue;
        }
        if (m_pacer.stopRequested())
            break;
        if (sampled) {
            procedure.run(122, [&] {
                for (LineReservoir::Line &picked : *sampled)
                    appendSampledLine(picked);
            });
            continue;
        }
        std::int64_t line = 0;
        if (!procedure.run(120,
                           [&] { line = m_randomPtr->randomNumberLong(0, std::int64_t(index->entryCount() - 1)); }))
            continue;
        procedure.run(122, [&] { appendLine(counter, file, *index, std::uint64_t(line)); });
    }
}

void ExtractionRun::lineFromAllFiles(NumberedProcedure &procedure)
{
    // The pool is never held: each file is counted and kept open, and the chosen line is fetched from its open
    // file at the end, within the bytes counted. A file appended to, renamed or replaced meanwhile thus gives the
    // line it held when it was read. Should descriptors run short, the files past the limit are closed after
    // counting and opened again only for the pick, which then takes them only if they are still the same file
    // holding at least the bytes counted.
    if (!m_options.drawsAsTheWindow()) {
        sampleLinesOfAllFiles(procedure);
        return;
    }
    const std::uint64_t limit = InputFile::raiseDescriptorLimit();
    const std::uint64_t keepAtMost = limit > 2 * ReservedDescriptors ? limit - ReservedDescriptors : limit / 2;
    LineCounter counter;
    const ReadProgress progress = reading();
    std::vector<PooledFile> pool; // 130
    std::uint64_t pooled = 0;
    std::uint64_t kept = 0;
    const int count = m_filesPtr->count(); // 132
    for (int i = 1; i <= count; ++i) {
        if (!beginFile(procedure, 134))
            break;
        std::string path;
        if (!lookUpPath(procedure, 138, i, path))
            continue;
        if (!procedure.run(140, [&] {
                auto file = openFile(path);
                if (file->sequential()) {
                    LineReservoir reservoir(*m_randomPtr, 1, false);
                    const std::uint64_t entries = reservoir.feed(*file, progress);
                    if (reservoir.stopped())
                        return;
                    LineIndex index;
                    index.path = path;
                    pool.push_back(
                        {nullptr, std::move(index), entries, std::move(reservoir.takeInRandomOrder().front())});
                    pooled += entries;
                    ++m_outcome.filesRead;
                    return;
                }
                std::optional<LineIndex> index = counter.count(*file, progress);
                if (!index)
                    return; // stopped: the file was not read in whole
                const std::uint64_t entries = index->entryCount();
                if (kept < keepAtMost)
                    ++kept;
                else
                    file.reset();
                pool.push_back({std::move(file), std::move(*index), entries, std::nullopt});
                pooled += entries;
                ++m_outcome.filesRead;
            }))
            ++m_outcome.filesFailed;
    }
    // Stopped while the files were read: no line is picked from part of them.
    if (m_pacer.stopRequested())
        return;
    // 154: one read file is enough, even with a single line.
    while (!pool.empty()) {
        std::int64_t picked = 0;
        if (!procedure.run(156, [&] { picked = m_randomPtr->randomNumberLong(0, std::int64_t(pooled - 1)); }))
            return;
        std::size_t owner = 0;
        std::uint64_t line = std::uint64_t(picked);
        while (line >= pool[owner].entries)
            line -= pool[owner++].entries;
        if (procedure.run(158, [&] {
                const LineIndex &index = pool[owner].index;
                if (pool[owner].held) {
                    appendSampledLine(*pool[owner].held);
                    return;
                }
                std::shared_ptr<InputFile> file = pool[owner].file;
                if (!file) {
                    file = std::make_shared<InputFile>(index.path);
                    if (file->identity().device != index.identity.device ||
                        file->identity().inode != index.identity.inode)
                        file->failChanged();
                }
                // Growth is harmless, since only the counted bytes are used; a shrunk or deleted file is not
                // what was counted any more, whether or not the picked line survived.
                if (!file->holdsAtLeast(index.identity, index.size))
                    file->failShrank();
                if (!file->stillListed())
                    file->failVanished();
                appendLine(counter, file, index, line);
            }))
            return;
        // The picked file no longer holds what was counted: its failure was reported once, and the pick is
        // drawn again among the lines of the other files.
        ++m_outcome.filesFailed;
        pooled -= pool[owner].entries;
        pool.erase(pool.begin() + std::ptrdiff_t(owner));
    }
}

void ExtractionRun::wordFromEachFile(NumberedProcedure &procedure)
{
    ChunkReader reader;
    const ReadProgress progress = reading();
    const int count = m_filesPtr->count(); // 162
    for (int i = 1; i <= count; ++i) {
        if (!beginFile(procedure, 164))
            break;
        std::string path;
        if (!lookUpPath(procedure, 168, i, path))
            continue;
        // Each chunk's word is drawn as soon as the chunk is read; the file's rows are added once the whole
        // file was read, so a read that fails halfway adds none of them.
        std::vector<std::string> words;
        std::vector<std::uint64_t> lines;
        if (!procedure.run(170, [&] {
                const auto file = openFile(path);
                std::uint64_t lineFeeds = 0;
                if (!reader.forEachChunk(
                        *file, [&](std::string_view chunk) { pickWords(chunk, words, lines, lineFeeds); }, progress))
                    return; // stopped: the file was not read in whole
                ++m_outcome.filesRead;
            })) {
            ++m_outcome.filesFailed;
            continue;
        }
        if (m_pacer.stopRequested())
            break;
        procedure.run(178, [&] { appendWords(std::move(words), lines, std::vector<std::string>(lines.size(), path)); });
    }
}

void ExtractionRun::wordFromAllFiles(NumberedProcedure &procedure)
{
    // Nothing else draws between the reads and the final loop, so drawing each chunk's word as soon as its
    // chunk is read gives the very words the pooled chunks would give; only the picked words are kept.
    ChunkReader reader;
    const ReadProgress progress = reading();
    std::vector<std::string> pool; // 188
    std::vector<std::uint64_t> poolLines;
    std::vector<std::string> poolPaths;
    const int count = m_filesPtr->count(); // 190
    for (int i = 1; i <= count; ++i) {
        if (!beginFile(procedure, 192))
            break;
        std::string path;
        if (!lookUpPath(procedure, 196, i, path))
            continue;
        std::vector<std::string> words;
        std::vector<std::uint64_t> lines;
        if (procedure.run(198, [&] {
                const auto file = openFile(path);
                std::uint64_t lineFeeds = 0;
                if (!reader.forEachChunk(
                        *file, [&](std::string_view chunk) { pickWords(chunk, words, lines, lineFeeds); }, progress))
                    return; // stopped: the file was not read in whole
                ++m_outcome.filesRead;
            })) {
            pool.insert(pool.end(), std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()));
            poolLines.insert(poolLines.end(), lines.begin(), lines.end());
            poolPaths.insert(poolPaths.end(), lines.size(), path);
        } else {
            ++m_outcome.filesFailed;
        }
        if (m_pacer.stopRequested())
            break;
    }
    if (m_pacer.stopRequested())
        return;
    // 214-222: the rows appear only now, after every file was read. A long pool is handed over in parts, the
    // window's events passing between them once a pass is due; a stop keeps the parts already added.
    procedure.run(220, [&] {
        std::size_t from = 0;
        do {
            const std::size_t to = std::min(pool.size(), from + RowsPerHandover);
            appendWords(takePart(pool, from, to), takePart(poolLines, from, to), takePart(poolPaths, from, to));
            if (to < pool.size() && !m_pacer.keepGoing())
                return;
            from = to;
        } while (from < pool.size());
    });
}

void ExtractionRun::appendSampledLine(LineReservoir::Line &line)
{
    if (m_options.withSource)
        m_rowsPtr->setSource(line.path, line.number);
    m_rowsPtr->appendRow(std::move(line.text));
    ++m_outcome.rows;
}

std::shared_ptr<InputFile> ExtractionRun::openFile(const std::string &path) const
{
    return std::make_shared<InputFile>(path, m_options.acceptStreams ? InputFile::Accept::Streams
                                                                     : InputFile::Accept::RegularFiles);
}

void ExtractionRun::sampleLinesOfAllFiles(NumberedProcedure &procedure)
{
    LineReservoir reservoir(*m_randomPtr, m_options.count, m_options.skipEmpty);
    const int count = m_filesPtr->count();
    for (int i = 1; i <= count; ++i) {
        if (!beginFile(procedure, 134))
            break;
        std::string path;
        if (!lookUpPath(procedure, 138, i, path))
            continue;
        if (!procedure.run(140, [&] {
                reservoir.feed(*openFile(path), reading());
                if (reservoir.stopped())
                    return;
                ++m_outcome.filesRead;
            }))
            ++m_outcome.filesFailed;
    }
    procedure.run(158, [&] {
        for (LineReservoir::Line &picked : reservoir.takeInRandomOrder())
            appendSampledLine(picked);
    });
}

void ExtractionRun::pickWords(std::string_view chunk, std::vector<std::string> &words,
                              std::vector<std::uint64_t> &lines, std::uint64_t &lineFeeds)
{
    if (m_options.drawsAsTheWindow() && !m_options.withSource) {
        words.push_back(pickWord(*m_randomPtr, chunk));
        return;
    }
    for (WordPicker::Pick &pick : WordPicker::pick(*m_randomPtr, chunk, m_options.count, m_options.skipEmpty)) {
        words.push_back(std::move(pick.text));
        lines.push_back(lineFeeds + pick.lineFeedsBefore + 1);
    }
    if (m_options.withSource)
        lineFeeds += ByteScanner::countLineFeeds(chunk.data(), chunk.size());
}

void ExtractionRun::appendWords(std::vector<std::string> words, const std::vector<std::uint64_t> &lines,
                                const std::vector<std::string> &paths)
{
    m_outcome.rows += words.size();
    if (!m_options.withSource) {
        m_rowsPtr->appendRows(std::move(words));
        return;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        m_rowsPtr->setSource(paths[i], lines[i]);
        m_rowsPtr->appendRow(std::move(words[i]));
    }
}
