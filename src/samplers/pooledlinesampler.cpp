#include "samplers/pooledlinesampler.h"

#include "core/errorreport.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "input/inputfile.h"
#include "samplers/gzippicker.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"
#include "samplers/runindexcache.h"

#include <exception>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

PooledLineSampler::PooledLineSampler(const SamplerContext &context) : m_context(context)
{
    const std::uint64_t limit = InputFile::raiseDescriptorLimit();
    m_keepAtMost = limit > 2 * ReservedDescriptors ? limit - ReservedDescriptors : limit / 2;
    m_cache = RunIndexCache::open(context);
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
    std::shared_ptr<InputFile> kept = file;
    if (m_kept < m_keepAtMost)
        ++m_kept;
    else
        kept.reset();
    pool(index->path, *index, std::move(kept), false);
    return true;
}

bool PooledLineSampler::takeUnopened(const std::string &path)
{
    if (!m_cache || (m_context.options.acceptStreams && path == "-"))
        return false;
    const std::optional<LineIndex> index = m_cache->loadByPath(path);
    if (!index)
        return false;
    pool(path, *index, nullptr, true);
    return true;
}

void PooledLineSampler::pool(const std::string &path, const LineIndex &index, std::shared_ptr<InputFile> file,
                             bool unopened)
{
    PooledFile &pooled = m_pool.emplace_back();
    pooled.count = index;
    pooled.entries = index.entryCount();
    pooled.unopened = unopened;
    m_paths.append(path);
    // A descriptor of its own, so the reader made for counting can go; without one the file is opened again by
    // its path when it is picked, as when descriptors run short. Standard input, which no path names and whose
    // reader does not own its descriptor, keeps its reader.
    if (file && m_context.options.acceptStreams && path == "-")
        detailOf(pooled).file = std::move(file);
    else if (file && file->descriptorForCopy() >= 0)
        detailOf(pooled).descriptor = ::fcntl(file->descriptorForCopy(), F_DUPFD_CLOEXEC, 0);
    // One block needs no checkpoint of its own: it starts the file with no line feeds before it.
    if (index.checkpoints.size() > 1)
        detailOf(pooled).checkpoints = index.checkpoints;
    m_pooled += pooled.entries;
}

PooledLineSampler::Detail::Detail(Detail &&other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), file(std::move(other.file)),
      checkpoints(std::move(other.checkpoints)), held(std::move(other.held))
{
}

PooledLineSampler::Detail &PooledLineSampler::Detail::operator=(Detail &&other) noexcept
{
    if (this != &other) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
        file = std::move(other.file);
        checkpoints = std::move(other.checkpoints);
        held = std::move(other.held);
    }
    return *this;
}

PooledLineSampler::Detail::~Detail()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

std::shared_ptr<InputFile> PooledLineSampler::keptFile(std::size_t at)
{
    const PooledFile &owner = m_pool[at];
    if (owner.detail == NoDetail)
        return nullptr;
    Detail &detail = m_details[owner.detail];
    if (!detail.file && detail.descriptor >= 0)
        detail.file =
            std::make_shared<InputFile>(std::exchange(detail.descriptor, -1), std::string(m_paths.textAt(int(at) + 1)));
    return detail.file;
}

PooledLineSampler::Detail &PooledLineSampler::detailOf(PooledFile &owner)
{
    if (owner.detail == NoDetail) {
        owner.detail = std::uint32_t(m_details.size());
        m_details.emplace_back();
    }
    return m_details[owner.detail];
}

LineIndex PooledLineSampler::indexOf(std::size_t at)
{
    const PooledFile &pooled = m_pool[at];
    LineIndex index{pooled.count, std::string(m_paths.textAt(int(at) + 1)), {}};
    if (pooled.detail != NoDetail && !m_details[pooled.detail].checkpoints.empty())
        index.checkpoints = m_details[pooled.detail].checkpoints;
    else if (pooled.count.size > 0)
        index.checkpoints.push_back({0, 0, LineIndex::NoLineFeed});
    return index;
}

bool PooledLineSampler::openSaved(std::size_t at)
{
    PooledFile &owner = m_pool[at];
    owner.unopened = false;
    auto file = std::make_shared<InputFile>(std::string(m_paths.textAt(int(at) + 1)));
    if (file->identity() == owner.count.identity && !file->sequential()) {
        detailOf(owner).file = std::move(file);
        return true;
    }
    // Changed since its count was saved: counted now, and the pick drawn again over the lines as they are.
    repool(at, *m_cache->count(m_counter, *file, {}), std::move(file));
    return false;
}

void PooledLineSampler::repool(std::size_t at, const LineIndex &index, std::shared_ptr<InputFile> file)
{
    PooledFile &owner = m_pool[at];
    m_pooled -= owner.entries;
    owner.count = index;
    owner.entries = index.entryCount();
    Detail &detail = detailOf(owner);
    detail.file = std::move(file);
    detail.checkpoints.clear();
    if (index.checkpoints.size() > 1)
        detail.checkpoints = index.checkpoints;
    m_pooled += owner.entries;
}

bool PooledLineSampler::recountMisled(std::size_t at)
{
    PooledFile &owner = m_pool[at];
    if (!m_cache || owner.recounted || owner.detail == NoDetail)
        return false;
    // Opened again from its kept descriptor, the file's identity is taken now: it must be the one counted.
    std::shared_ptr<InputFile> file = keptFile(at);
    if (!file || !file->unchanged() || !(file->identity() == owner.count.identity))
        return false;
    owner.recounted = true;
    const std::optional<LineIndex> index = m_cache->recount(m_counter, *file, {});
    if (!index)
        return false;
    repool(at, *index, std::move(file));
    return true;
}

bool PooledLineSampler::readStream(InputFile &file, const std::string &path, const ReadProgress &progress)
{
    std::unique_ptr<LineReservoir::Line> held;
    std::uint64_t entries = 0;
    if (m_cache) {
        // A gzip file with access points: its line is drawn, and its lines counted, without reading it through.
        if (std::optional<std::vector<LineReservoir::Line>> picked =
                GzipPicker::pick(*m_cache, m_context.random, file.path(), 1, progress, &entries))
            held = std::make_unique<LineReservoir::Line>(std::move(picked->front()));
    }
    if (!held) {
        LineReservoir reservoir(m_context.random, 1, false);
        entries = reservoir.feed(file, progress);
        if (reservoir.stopped())
            return false;
        held = std::make_unique<LineReservoir::Line>(std::move(reservoir.takeInRandomOrder().front()));
    }
    PooledFile &pooled = m_pool.emplace_back();
    pooled.entries = entries;
    m_paths.append(path);
    detailOf(pooled).held = std::move(held);
    m_pooled += entries;
    return true;
}

void PooledLineSampler::endRun(NumberedProcedure &procedure)
{
    // One read file is enough, even with a single line.
    while (m_pooled > 0) {
        const RandomSource before = m_context.random;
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
            !m_pool[owner].unopened || procedure.run(m_context.steps.add, [&] { same = openSaved(owner); });
        if (opened && !same)
            continue;
        if (opened) {
            std::exception_ptr failure;
            try {
                addLine(owner, line);
                return;
            } catch (...) {
                failure = std::current_exception();
            }
            // Bytes other than the count promised, in a file that did not change while it was open: a saved
            // count misled the read. The file is counted afresh and the pick drawn again as it was, over the
            // lines as they are.
            bool recounted = false;
            if (procedure.run(m_context.steps.add, [&] { recounted = recountMisled(owner); }) && !recounted)
                procedure.run(m_context.steps.add, [&] { std::rethrow_exception(failure); });
            if (recounted) {
                m_context.random = before;
                continue;
            }
        }
        // The picked file no longer holds what was counted, or cannot be opened again: its failure was reported
        // once, and the pick is drawn again among the lines of the other files.
        m_context.rows.countFailedFile();
        m_pooled -= m_pool[owner].entries;
        m_pool[owner].entries = 0;
        if (m_pool[owner].detail != NoDetail)
            m_details[m_pool[owner].detail] = Detail();
    }
}

void PooledLineSampler::addLine(std::size_t at, std::uint64_t line)
{
    PooledFile &owner = m_pool[at];
    Detail *detail = owner.detail != NoDetail ? &m_details[owner.detail] : nullptr;
    if (detail && detail->held) {
        m_context.rows.addSampledLine(*detail->held);
        return;
    }
    const LineIndex index = indexOf(at);
    std::shared_ptr<InputFile> file = keptFile(at);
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
