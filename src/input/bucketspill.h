#pragma once

#include "platform/temporaryfile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Bytes sorted into numbered buckets as they come, then taken back a bucket at a time, each in the order it was
// filled: what GNU sort does with runs, for a scatter that does not fit in memory. Each bucket collects in a
// buffer of its own; a full buffer goes on at the end of one unnamed temporary file (made only when a buffer
// first fills), so memory holds the buffers and one bucket taken back, whatever passed through.
class BucketSpill
{
public:
    BucketSpill(std::size_t buckets, std::size_t bufferBytes);

    std::size_t buckets() const { return m_buckets.size(); }
    void append(std::size_t bucket, const char *bytes, std::size_t count);
    // The bytes of bucket, in the order appended, into bytes (replacing what it held); the bucket is left empty.
    // Throws Failure when the temporary file cannot be read.
    void take(std::size_t bucket, std::string &bytes);

private:
    struct Piece
    {
        std::uint64_t offset = 0;
        std::size_t size = 0;
    };
    struct Bucket
    {
        std::unique_ptr<char[]> buffer;
        std::size_t used = 0;
        std::vector<Piece> spilled;
    };
    void spill(Bucket &bucket, const char *bytes, std::size_t count);

    std::size_t m_bufferBytes;
    std::vector<Bucket> m_buckets;
    std::optional<TemporaryFile> m_file;
};
