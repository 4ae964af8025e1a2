/*
 * Keeps appended bytes in per-bucket buffers and moves a buffer that would overflow to the end of
 * one shared temporary file. Each bucket records its pieces in that file, so take can read them
 * back in order and then add the buffer's tail.
 */
#include "input/bucketspill.h"

#include "core/failure.h"

#include <cstring>

// Zero buckets or a zero buffer size become 1.
BucketSpill::BucketSpill(std::size_t buckets, std::size_t bufferBytes)
    : m_bufferBytes(bufferBytes < 1 ? 1 : bufferBytes), m_buckets(buckets < 1 ? 1 : buckets)
{
}

void BucketSpill::spill(Bucket &bucket, const char *bytes, std::size_t count)
{
    if (count == 0)
        return;
    if (!m_file)
        m_file.emplace();
    Piece piece{m_file->size(), count};
    m_file->write(bytes, count);
    // Pieces that follow one another in the file are read back as one.
    if (!bucket.spilled.empty() && bucket.spilled.back().offset + bucket.spilled.back().size == piece.offset)
        bucket.spilled.back().size += count;
    else
        bucket.spilled.push_back(piece);
}

void BucketSpill::append(std::size_t index, const char *bytes, std::size_t count)
{
    Bucket &bucket = m_buckets[index];
    // With a 4-byte buffer holding 3 bytes, appending 2 spills the 3 and then buffers the 2.
    // Appending 5 instead spills the 3 and writes the 5 straight to the file.
    if (bucket.used + count > m_bufferBytes) {
        spill(bucket, bucket.buffer.get(), bucket.used);
        bucket.used = 0;
        if (count > m_bufferBytes) {
            spill(bucket, bytes, count);
            return;
        }
    }
    if (!bucket.buffer)
        bucket.buffer.reset(new char[m_bufferBytes]);
    std::memcpy(bucket.buffer.get() + bucket.used, bytes, count);
    bucket.used += count;
}

void BucketSpill::take(std::size_t index, std::string &bytes)
{
    Bucket &bucket = m_buckets[index];
    std::size_t total = bucket.used;
    for (const Piece &piece : bucket.spilled)
        total += piece.size;
    bytes.resize(total);
    std::size_t at = 0;
    for (const Piece &piece : bucket.spilled) {
        // A short read throws. m_file is reached only when the bucket has spilled pieces.
        if (m_file->readAt(bytes.data() + at, piece.size, piece.offset) != piece.size)
            throw Failure(Failure::PathFileAccessError, "The temporary file in " + m_file->location() + " ended early.");
        at += piece.size;
    }
    if (bucket.used > 0)
        std::memcpy(bytes.data() + at, bucket.buffer.get(), bucket.used);
    // Resetting frees the buffer and the piece list.
    bucket = Bucket();
}
