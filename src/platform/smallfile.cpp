/*
 * Reads a file whole into a string and resolves paths. read() opens the file, sizes a buffer from
 * fstat and reads until end of file, giving nothing for a missing file and throwing Failure for
 * any other error.
 */
#include "platform/smallfile.h"

#include "core/failure.h"
#include "core/memoryblock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> SmallFile::read(const std::string &path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw Failure::fromErrno(errno, path);
    }
    // Read straight into the string, sized by the file's own size (one more byte sees its end): no pages
    // touched twice, which a short run pays for.
    struct stat info;
    // A 100-byte file gets capacity 101, so the first read takes 100 bytes and the second returns
    // 0 without growing the buffer; an unknown or zero size starts at 4096.
    std::size_t capacity = ::fstat(descriptor, &info) == 0 && info.st_size > 0 ? std::size_t(info.st_size) + 1 : 4096;
    std::string text;
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            // Growth at least doubles: a full buffer of 4096 bytes grows to 8192.
            const std::size_t size = std::max(capacity, 2 * used);
            text.reserve(size);
            MemoryBlock::populate(text.data() + used, size - used);
            text.resize(size);
        }
        const ssize_t got = ::read(descriptor, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int err = errno;
            ::close(descriptor);
            throw Failure::fromErrno(err, path);
        }
        if (got == 0)
            break;
        used += std::size_t(got);
    }
    // Drops the zero-filled room past the last byte read.
    text.resize(used);
    ::close(descriptor);
    return text;
}

std::string SmallFile::realPath(const std::string &path)
{
    char *real = ::realpath(path.c_str(), nullptr);
    std::string resolved = real != nullptr ? std::string(real) : path;
    std::free(real);
    return resolved;
}
