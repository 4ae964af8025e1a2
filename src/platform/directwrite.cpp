#include "platform/directwrite.h"

#include "platform/blockwriter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DirectWrite::DirectWrite(const std::string &path, const std::string &target, BlockWriter &writer)
    : ReplacementStrategy(path, writer)
{
    int fd;
    do
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail(errno);
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        fail(err);
    }
    m_fd = fd;
    m_regular = S_ISREG(info.st_mode);
}

DirectWrite::~DirectWrite()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DirectWrite::write(std::string_view bytes)
{
    // At the descriptor's own offset: a file opened for appending by whoever handed it on stays appended to.
    if (!m_writer.writeBlock(BlockWriter::Stage::NewText, m_fd, bytes, -1))
        fail(errno);
}

void DirectWrite::commit()
{
    if (::fsync(m_fd) != 0) {
        // Pipes, terminals and most devices have nothing to make durable.
        const int err = errno;
        if (err != EINVAL && err != EROFS && err != ENOTSUP)
            fail(err);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}
