#pragma once

#include <cstddef>
#include <new>

// A block of memory for a large list. A block of a megabyte or more is mapped on its own and asks the kernel for
// huge pages: filling a list of a hundred thousand paths then costs a few page faults instead of a thousand, and a
// page fault is dear on a virtual machine. A smaller block comes from the ordinary heap.
class MemoryBlock
{
public:
    MemoryBlock() = default;
    explicit MemoryBlock(std::size_t size);
    ~MemoryBlock();
    MemoryBlock(MemoryBlock &&other) noexcept;
    MemoryBlock &operator=(MemoryBlock &&other) noexcept;
    MemoryBlock(const MemoryBlock &) = delete;
    MemoryBlock &operator=(const MemoryBlock &) = delete;

    char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // The same memory for a standard container, so that a list's index grows in such blocks too.
    template <typename T> struct Allocator
    {
        using value_type = T;
        Allocator() = default;
        template <typename U> Allocator(const Allocator<U> &) {}
        T *allocate(std::size_t count) { return static_cast<T *>(take(count * sizeof(T))); }
        void deallocate(T *data, std::size_t count) { give(data, count * sizeof(T)); }
        template <typename U> bool operator==(const Allocator<U> &) const { return true; }
    };

    static void *take(std::size_t size);
    // Has the kernel put in the whole pages of memory just taken in one call: a fault per page, as writing them
    // one by one takes, costs a virtual machine about twice as much.
    static void populate(void *data, std::size_t size);
    static void give(void *data, std::size_t size);

private:
    char *m_data = nullptr;
    std::size_t m_size = 0;
};
