/*
 * Opens or creates the lock file and blocks in flock until the exclusive lock is held. Closing the
 * descriptor in the destructor releases the lock.
 */
#include "platform/filelock.h"

#include "core/failure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const std::string &path)
{
    do {
        m_descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (m_descriptor < 0 && errno == EINTR);
    if (m_descriptor < 0)
        throw Failure::fromErrno(errno, path);
    while (::flock(m_descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // errno is saved before close, which may overwrite it.
            const int err = errno;
            ::close(m_descriptor);
            throw Failure::fromErrno(err, path);
        }
    }
}

FileLock::~FileLock()
{
    ::close(m_descriptor);
}
