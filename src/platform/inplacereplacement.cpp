#include "platform/inplacereplacement.h"

#include "core/failure.h"
#include "platform/backupplace.h"
#include "platform/blockwriter.h"
#include "platform/endingsignalsheld.h"
#include "platform/filesystem.h"
#include "platform/temporaryfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Copies the first size bytes of from, block by block, to write; false with errno set when a step fails.
template <typename Write> bool copyBytes(int from, off_t size, Write write)
{
    std::vector<char> block(1 << 20);
    for (off_t done = 0; done < size;) {
        const ssize_t got =
            ::pread(from, block.data(), std::size_t(std::min<off_t>(off_t(block.size()), size - done)), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // the file shrank under us
            return false;
        }
        if (!write(std::string_view(block.data(), std::size_t(got)), done))
            return false;
        done += got;
    }
    return true;
}
} // namespace

InPlaceReplacement::InPlaceReplacement(const std::string &path, const std::string &target, BlockWriter &writer)
    : ReplacementStrategy(path, writer), m_target(target)
{
    int fd;
    do
        fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail(errno);
    m_targetFd = fd;
    const std::string folder = FileSystem::folderOf(target);
    int temporary = FileSystem::canAccess(folder, W_OK | X_OK) ? TemporaryFile::openUnnamed(folder) : -1;
    if (temporary < 0)
        temporary = TemporaryFile::openUnnamed(TemporaryFile::folder());
    if (temporary < 0) {
        const int err = errno;
        close();
        fail(err);
    }
    m_fd = temporary;
}

InPlaceReplacement::~InPlaceReplacement()
{
    close();
}

void InPlaceReplacement::close() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_targetFd >= 0)
        ::close(m_targetFd);
    m_fd = m_targetFd = -1;
}

void InPlaceReplacement::write(std::string_view bytes)
{
    if (!m_writer.writeBlock(BlockWriter::Stage::NewText, m_fd, bytes, m_written))
        fail(errno);
    m_written += off_t(bytes.size());
}

void InPlaceReplacement::commit()
{
    // The new text is whole in its temporary file before the target is touched; from here to the end the
    // ending signals wait, so the target is left either as it was or with all of the new text.
    const EndingSignalsHeld held;
    struct stat old
    {
    };
    if (::fstat(m_targetFd, &old) != 0)
        fail(errno);
    copyOverTarget(old.st_size);
    close();
}

void InPlaceReplacement::copyOverTarget(off_t oldSize)
{
    // The backup: a named copy of the old bytes, on disk before the first new byte reaches the target, so that
    // even a process killed outright during the copy leaves the old text recoverable.
    const std::string place = BackupPlace::folderFor(m_target);
    std::string backup;
    const int saved = BackupPlace::create(place, m_target, backup);
    if (saved < 0)
        fail(errno);
    using Stage = BlockWriter::Stage;
    const auto into = [&](int fd, Stage stage) {
        return [=, this](std::string_view bytes, off_t at) { return m_writer.writeBlock(stage, fd, bytes, at); };
    };
    if (!copyBytes(m_targetFd, oldSize, into(saved, Stage::Backup)) || ::fsync(saved) != 0) {
        const int err = errno;
        ::close(saved);
        ::unlink(backup.c_str());
        fail(err);
    }
    FileSystem::syncFolder(place);

    // The old text's blocks are the target's already, so putting them back cannot run out of space.
    const bool whole = copyBytes(m_fd, m_written, into(m_targetFd, Stage::IntoTarget)) &&
                       (m_written >= oldSize || ::ftruncate(m_targetFd, m_written) == 0) && ::fsync(m_targetFd) == 0;
    const int err = errno;
    bool restored = whole;
    if (!whole)
        restored = copyBytes(saved, oldSize, into(m_targetFd, Stage::Restore)) &&
                   ::ftruncate(m_targetFd, oldSize) == 0 && ::fsync(m_targetFd) == 0;
    ::close(saved);
    if (!restored) {
        const Failure failure = Failure::fromErrno(err != 0 ? err : EIO, m_path);
        const std::string kept = " (the old text is kept in " + backup + ")";
        throw Failure(failure.number(), failure.description() + kept, failure.subject(), failure.reason() + kept);
    }
    ::unlink(backup.c_str());
    if (!whole)
        fail(err);
}
