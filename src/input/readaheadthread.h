#pragma once

#include "core/memoryblock.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs a producer of bytes (a decompressor, slower than anything that reads its text) on a thread of its own, a
// few buffers ahead of the reader, so that producing and reading take a core each. The producer fills a buffer at
// a time and gives fewer bytes than asked only at the end. Its failure reaches the reader at the place in the text
// where it happened. Destroying the object stops the thread; a reader that stops early never waits for the rest.
class ReadAheadThread
{
public:
    // Fills buffer with up to count bytes; fewer only at the end. May throw.
    using Produce = std::function<std::size_t(char *buffer, std::size_t count)>;

    ReadAheadThread(Produce produce, std::size_t bufferSize, std::size_t bufferCount);
    ~ReadAheadThread();
    ReadAheadThread(const ReadAheadThread &) = delete;
    ReadAheadThread &operator=(const ReadAheadThread &) = delete;

    // Reads on until count bytes are in or the text ends; returns the bytes read. Rethrows the producer's failure
    // once the bytes produced before it are read.
    std::size_t read(char *buffer, std::size_t count);

private:
    char *bufferAt(std::size_t slot) const { return m_memory.data() + slot * m_bufferSize; }
    void produceAll();
    // Waits for a free buffer; false once the reader is gone.
    bool waitForRoom(std::size_t &slot);
    // Hands a filled buffer to the reader; false when it was the last.
    bool handOver(std::size_t slot, std::size_t size, std::exception_ptr failure);

    Produce m_produce;
    const std::size_t m_bufferSize;
    std::vector<std::size_t> m_sizes; // the bytes each buffer holds
    // The buffers lie one after another in one block: a few huge pages instead of a page fault every 4 KiB on the
    // producer's thread.
    MemoryBlock m_memory;

    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::condition_variable m_emptied;
    std::size_t m_first = 0;  // the buffer the reader is at
    std::size_t m_ready = 0;  // filled buffers, from m_first on
    std::size_t m_offset = 0; // bytes of the first buffer already read
    bool m_ended = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;

    std::thread m_thread; // last: it starts once everything above is ready
};
