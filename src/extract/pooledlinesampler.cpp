#include "extract/pooledlinesampler.h"

#include "core/numberedprocedure.h"
#include "extract/gzippicker.h"
#include "extract/inputfile.h"
#include "extract/pickedrows.h"
#include "extract/pickoptions.h"
#include "extract/randomsource.h"
#include "extract/userfolders.h"

PooledLineSampler::PooledLineSampler(const SamplerContext &context) : m_context(context)
{
    const std::uint64_t limit = InputFile::raiseDescriptorLimit();
    m_keepAtMost = limit > 2 * ReservedDescriptors ? limit - ReservedDescriptors : limit / 2;
    if (context.options.useIndex)
        m_cache = std::make_unique<LineIndexCache>(UserFolders::cacheFolder());
}

bool PooledLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path,
                             const ReadProgress &progress)
{
    if (file->sequential())
        return readStream(*file, path, progress);
    std::optional<LineIndex> index =
        m_cache ? m_cache->count(m_counter, *file, progress) : m_counter.count(*file, progress);
    if (!index)
        return false;
    const std::uint64_t entries = index->entryCount();
    std::shared_ptr<InputFile> kept = file;
    if (m_kept < m_keepAtMost)
        ++m_kept;
    else
        kept.reset();
    m_pool.push_back({std::move(kept), std::move(*index), entries, std::nullopt});
    m_pooled += entries;
    return true;
}

bool PooledLineSampler::takeUnopened(const std::string &path)
{
    if (!m_cache || (m_context.options.acceptStreams && path == "-"))
        return false;
    std::optional<LineIndex> index = m_cache->loadByPath(path);
    if (!index)
        return false;
    const std::uint64_t entries = index->entryCount();
    m_pool.push_back({nullptr, std::move(*index), entries, std::nullopt, true});
    m_pooled += entries;
    return true;
}

bool PooledLineSampler::openSaved(PooledFile &owner)
{
    owner.unopened = false;
    auto file = std::make_shared<InputFile>(owner.index.path);
    if (file->identity() == owner.index.identity && !file->sequential()) {
        owner.file = std::move(file);
        return true;
    }
    // Changed since its count was saved: counted now, and the pick drawn again over the lines as they are.
    std::optional<LineIndex> index = m_cache->count(m_counter, *file, {});
    m_pooled -= owner.entries;
    owner.entries = index->entryCount();
    owner.index = std::move(*index);
    owner.file = std::move(file);
    m_pooled += owner.entries;
    return false;
}

bool PooledLineSampler::readStream(InputFile &file, const std::string &path, const ReadProgress &progress)
{
    std::uint64_t entries = 0;
    if (m_cache) {
        // A gzip file with access points: its line is drawn, and its lines counted, without reading it through.
        if (std::optional<std::vector<LineReservoir::Line>> picked =
                GzipPicker::pick(*m_cache, m_context.random, file.path(), 1, progress, &entries)) {
            LineIndex index;
            index.path = path;
            m_pool.push_back({nullptr, std::move(index), entries, std::move(picked->front())});
            m_pooled += entries;
            return true;
        }
    }
    LineReservoir reservoir(m_context.random, 1, false);
    entries = reservoir.feed(file, progress);
    if (reservoir.stopped())
        return false;
    LineIndex index;
    index.path = path;
    m_pool.push_back({nullptr, std::move(index), entries, std::move(reservoir.takeInRandomOrder().front())});
    m_pooled += entries;
    return true;
}

void PooledLineSampler::endRun(NumberedProcedure &procedure)
{
    // One read file is enough, even with a single line.
    while (!m_pool.empty()) {
        std::int64_t picked = 0;
        if (!procedure.run(m_context.steps.draw,
                           [&] { picked = m_context.random.randomNumberLong(0, std::int64_t(m_pooled - 1)); }))
            return;
        std::size_t owner = 0;
        std::uint64_t line = std::uint64_t(picked);
        while (line >= m_pool[owner].entries)
            line -= m_pool[owner++].entries;
        bool same = true;
        const bool opened =
            !m_pool[owner].unopened || procedure.run(m_context.steps.add, [&] { same = openSaved(m_pool[owner]); });
        if (opened && !same)
            continue;
        if (opened && procedure.run(m_context.steps.add, [&] { addLine(m_pool[owner], line); }))
            return;
        // The picked file no longer holds what was counted, or cannot be opened again: its failure was reported
        // once, and the pick is drawn again among the lines of the other files.
        m_context.rows.countFailedFile();
        m_pooled -= m_pool[owner].entries;
        m_pool.erase(m_pool.begin() + std::ptrdiff_t(owner));
    }
}

void PooledLineSampler::addLine(PooledFile &owner, std::uint64_t line)
{
    if (owner.held) {
        m_context.rows.addSampledLine(*owner.held);
        return;
    }
    const LineIndex &index = owner.index;
    std::shared_ptr<InputFile> file = owner.file;
    if (!file) {
        file = std::make_shared<InputFile>(index.path);
        if (file->identity().device != index.identity.device || file->identity().inode != index.identity.inode)
            file->failChanged();
    }
    // Growth is harmless, since only the counted bytes are used; a shrunk or deleted file is not what was counted
    // any more, whether or not the picked line survived.
    if (!file->holdsAtLeast(index.identity, index.size))
        file->failShrank();
    if (!file->stillListed())
        file->failVanished();
    m_context.rows.addCountedLine(m_counter, file, index, line);
}
