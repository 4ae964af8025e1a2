/*
 * Reads a whole small file into memory, and resolves a path to its canonical form.
 */
#include "extract/smallfile.h"

#include "core/failure.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> SmallFile::read(const std::string &path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing file reads as nothing; any other failure to open it throws.
        if (errno == ENOENT)
            return std::nullopt;
        throw Failure::fromErrno(errno, path);
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // errno is kept before close, which may change it.
            const int err = errno;
            ::close(descriptor);
            throw Failure::fromErrno(err, path);
        }
        if (got == 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    ::close(descriptor);
    return text;
}

std::string SmallFile::realPath(const std::string &path)
{
    char *real = ::realpath(path.c_str(), nullptr);
    // When the path cannot be resolved, for example because it no longer exists, it is returned as
    // given.
    std::string resolved = real != nullptr ? std::string(real) : path;
    std::free(real);
    return resolved;
}
