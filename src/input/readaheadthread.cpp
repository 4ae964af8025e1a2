#include "input/readaheadthread.h"

#include <algorithm>
#include <cstring>
#include <signal.h>

ReadAheadThread::ReadAheadThread(Produce produce, std::size_t bufferSize, std::size_t bufferCount)
    : m_produce(std::move(produce)), m_bufferSize(bufferSize), m_sizes(std::max<std::size_t>(bufferCount, 2)),
      m_memory(bufferSize * m_sizes.size())
{
    // The decoder starts with every signal held, so that a Ctrl+C or a kill always reaches the main thread, which
    // holds them itself while an output is copied into place.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    m_thread = std::thread([this] { produceAll(); });
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ReadAheadThread::~ReadAheadThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_emptied.notify_one();
    // The producer finishes the buffer it is filling (a fraction of a second at most) and stops.
    m_thread.join();
}

bool ReadAheadThread::waitForRoom(std::size_t &slot)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_emptied.wait(lock, [this] { return m_stopping || m_ready < m_sizes.size(); });
    if (m_stopping)
        return false;
    slot = (m_first + m_ready) % m_sizes.size();
    return true;
}

bool ReadAheadThread::handOver(std::size_t slot, std::size_t size, std::exception_ptr failure)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sizes[slot] = size;
        if (size > 0)
            ++m_ready;
        m_failure = std::move(failure);
        m_ended = m_failure || size < m_bufferSize;
        // A reader that waits is woken once half the buffers are in, not at each: it reads far faster than they
        // are filled, so it would sleep again at once, and every wake-up is a system call on this thread, the one
        // the reading waits for.
        wake = m_ended || m_ready >= (m_sizes.size() + 1) / 2;
    }
    if (wake)
        m_filled.notify_one();
    return !m_ended;
}

void ReadAheadThread::produceAll()
{
    std::size_t slot = 0;
    while (waitForRoom(slot)) {
        // The buffer is the producer's alone until it is handed over.
        std::size_t size = 0;
        std::exception_ptr failure;
        try {
            size = m_produce(bufferAt(slot), m_bufferSize);
        } catch (...) {
            failure = std::current_exception();
            size = 0;
        }
        if (!handOver(slot, size, std::move(failure)))
            return;
    }
}

std::size_t ReadAheadThread::read(char *buffer, std::size_t count)
{
    std::size_t done = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (done < count) {
        m_filled.wait(lock, [this] { return m_ready > 0 || m_ended; });
        if (m_ready == 0) {
            // A failure throws away what this read gathered, as a failing read on one thread would.
            if (m_failure)
                std::rethrow_exception(m_failure);
            // The producer is done with the buffers for good: a file kept open after its end holds none.
            m_sizes.clear();
            m_memory = MemoryBlock();
            break;
        }
        const std::size_t filled = m_sizes[m_first];
        const std::size_t take = std::min(count - done, filled - m_offset);
        // The first buffer stays the reader's while the lock is let go: the producer fills only free ones.
        lock.unlock();
        std::memcpy(buffer + done, bufferAt(m_first) + m_offset, take);
        lock.lock();
        done += take;
        m_offset += take;
        if (m_offset == filled) {
            m_offset = 0;
            m_first = (m_first + 1) % m_sizes.size();
            --m_ready;
            m_emptied.notify_one();
        }
    }
    return done;
}
