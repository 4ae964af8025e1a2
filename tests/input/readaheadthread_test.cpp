#include "input/readaheadthread.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {
// The bytes 0, 1, 2, ... (mod 251, so that no buffer boundary falls on a repeat), total of them, then the end.
ReadAheadThread::Produce counting(std::size_t total, std::size_t &made)
{
    made = 0;
    return [total, &made](char *buffer, std::size_t count) {
        std::size_t size = 0;
        while (size < count && made < total)
            buffer[size++] = char(made++ % 251);
        return size;
    };
}

std::string countingText(std::size_t total)
{
    std::string text(total, '\0');
    for (std::size_t i = 0; i < total; ++i)
        text[i] = char(i % 251);
    return text;
}

std::string readAll(ReadAheadThread &reader, std::size_t readSize)
{
    std::string text;
    std::string piece(readSize, '\0');
    for (;;) {
        const std::size_t got = reader.read(piece.data(), readSize);
        text.append(piece, 0, got);
        if (got < readSize)
            return text;
    }
}

} // namespace

TEST(ReadAheadThread, HandsOnEveryByteInOrderWhateverTheReadSize)
{
    struct Case
    {
        std::size_t total;
        std::size_t readSize;
    };
    // Reads smaller than a buffer, across buffers, larger than all buffers together; texts that end on a buffer's
    // end, within one, and at once.
    for (const Case c :
         {Case{10000, 7}, Case{10000, 1000}, Case{10000, 1024}, Case{10000, 50000}, Case{4096, 300}, Case{0, 100}}) {
        std::size_t made = 0;
        ReadAheadThread reader(counting(c.total, made), 1024, 3);
        EXPECT_EQ(readAll(reader, c.readSize), countingText(c.total)) << c.total << " by " << c.readSize;
        EXPECT_EQ(reader.read(nullptr, 0), 0u);
    }
}

TEST(ReadAheadThread, AFailureReachesTheReaderWhereItHappened)
{
    std::size_t made = 0;
    auto produce = counting(100000, made);
    ReadAheadThread reader(
        [&](char *buffer, std::size_t count) {
            if (made >= 3000)
                throw std::runtime_error("damaged");
            return produce(buffer, count);
        },
        1000, 4);
    std::string first(3000, '\0');
    ASSERT_EQ(reader.read(first.data(), first.size()), 3000u);
    EXPECT_EQ(first, countingText(3000));
    char more[10];
    EXPECT_THROW(reader.read(more, sizeof more), std::runtime_error);
    EXPECT_THROW(reader.read(more, sizeof more), std::runtime_error); // and stays failed
}

TEST(ReadAheadThread, AReaderThatStopsEarlyLeavesAnEndlessProducerStoppedNotWaiting)
{
    std::atomic<int> calls{0};
    const auto endless = [&](char *buffer, std::size_t count) {
        ++calls;
        std::fill(buffer, buffer + count, 'x');
        return count;
    };
    {
        ReadAheadThread unread(endless, 4096, 2);
    }
    calls = 0;
    {
        ReadAheadThread reader(endless, 4096, 2);
        std::string some(10000, '\0');
        EXPECT_EQ(reader.read(some.data(), some.size()), some.size());
    }
    // Two buffers ahead at most: the three buffers read, the two filled meanwhile and the one being filled when the
    // reader left. A producer that did not stop would have hung the destruction instead.
    EXPECT_LE(calls, 3 + 2 + 1);
}
