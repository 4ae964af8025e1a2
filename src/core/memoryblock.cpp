/*
 * Sizes below MappedFrom come from operator new, larger ones as anonymous mappings aligned and
 * rounded up to 2 MiB. give tells the two apart by the size alone, so memory must be given back
 * with the size it was taken with. A MemoryBlock owns one such block, freeing it on destruction
 * and handing it over when moved.
 */
#include "core/memoryblock.h"

#include <cstdint>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr std::size_t HugePage = 2 * 1024 * 1024;
constexpr std::size_t MappedFrom = 1024 * 1024;
constexpr std::size_t PageSize = 4096;

std::size_t mappedSize(std::size_t size)
{
    // Rounds up to whole huge pages: 3 MiB becomes 4 MiB.
    return (size + HugePage - 1) / HugePage * HugePage;
}
} // namespace

void *MemoryBlock::take(std::size_t size)
{
    if (size < MappedFrom)
        return ::operator new(size);
    // Mapped a huge page too large, then trimmed to start and end on huge-page boundaries.
    const std::size_t mapped = mappedSize(size);
    void *raw = ::mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    // The tail past the aligned block. With a start 0.5 MiB past a boundary, 1.5 MiB is cut in
    // front and 0.5 MiB here, together the extra huge page.
    const std::size_t after = (start + mapped + HugePage) - (aligned + mapped);
    if (after > 0)
        ::munmap(reinterpret_cast<void *>(aligned + mapped), after);
    // Only advice: where huge pages are off, the block is an ordinary mapping.
    ::madvise(reinterpret_cast<void *>(aligned), mapped, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void MemoryBlock::populate(void *data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Only whole 4096-byte pages inside the range: first rounds the start up and end rounds the
    // end down, so no page lying partly outside is touched.
    const std::uintptr_t first = (start + PageSize - 1) & ~std::uintptr_t(PageSize - 1);
    const std::uintptr_t end = (start + size) & ~std::uintptr_t(PageSize - 1);
    // Only advice: an older kernel declines it, and the pages come a fault at a time as before.
    if (end > first)
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

void MemoryBlock::give(void *data, std::size_t size)
{
    if (!data)
        return;
    if (size < MappedFrom)
        ::operator delete(data);
    else
        ::munmap(data, mappedSize(size));
}

MemoryBlock::MemoryBlock(std::size_t size) : m_data(static_cast<char *>(take(size))), m_size(size) {}

MemoryBlock::~MemoryBlock()
{
    give(m_data, m_size);
}

MemoryBlock::MemoryBlock(MemoryBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

MemoryBlock &MemoryBlock::operator=(MemoryBlock &&other) noexcept
{
    // Without this check, self-assignment would free the block it then keeps.
    if (this != &other) {
        give(m_data, m_size);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}
