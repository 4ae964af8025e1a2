#include "platform/temporaryfile.h"

#include "core/failure.h"
#include "platform/temporaryname.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TemporaryFile::TemporaryFile() : m_folder(folder())
{
    m_descriptor = openUnnamed(m_folder);
    if (m_descriptor < 0)
        fail(errno);
}

TemporaryFile::~TemporaryFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::string TemporaryFile::folder()
{
    // A relative $TMPDIR would put the files wherever the run happens to be started; it is ignored, as the XDG
    // folders' variables are.
    const char *set = std::getenv("TMPDIR");
    std::string folder = set && *set == '/' ? set : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

int TemporaryFile::openUnnamed(const std::string &folder)
{
    // O_EXCL: the file can never be given a name afterwards.
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_EXCL, 0600);
    if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return descriptor;
    // A folder that cannot take an unnamed file (an older kernel or file system) gets a named one, unlinked at once.
    std::string name;
    const int named = TemporaryName::createFile(folder + "/.kestrand-", O_RDWR | O_CLOEXEC, 0600, name);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

void TemporaryFile::fail(int err) const
{
    throw Failure::fromErrno(err, m_folder);
}

void TemporaryFile::write(const char *bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t done = ::write(m_descriptor, bytes, count);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // A write that takes nothing with room asked for means the space is gone.
        if (done == 0)
            fail(ENOSPC);
        bytes += done;
        count -= std::size_t(done);
        m_size += std::uint64_t(done);
    }
}

std::size_t TemporaryFile::readAt(char *buffer, std::size_t count, std::uint64_t offset) const
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_descriptor, buffer + done, count - done, off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

int TemporaryFile::duplicateDescriptor() const
{
    const int descriptor = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        fail(errno);
    return descriptor;
}
