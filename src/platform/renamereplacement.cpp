#include "platform/renamereplacement.h"

#include "core/failure.h"
#include "platform/blockwriter.h"
#include "platform/endingsignalsheld.h"
#include "platform/filesystem.h"
#include "platform/temporaryname.h"
#include "platform/unfinishedfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

RenameReplacement::RenameReplacement(const std::string &path, const std::string &target, const struct stat *old,
                                     BlockWriter &writer)
    : ReplacementStrategy(path, writer), m_target(target)
{
    // Room for the suffix within the longest name a folder takes.
    const std::string prefix =
        FileSystem::folderOf(target) + "/." + FileSystem::nameOf(target).substr(0, NAME_MAX - 24) + Infix;
    // What an earlier replacement of this file left when it was ended midway goes before this one adds its own.
    TemporaryName::sweep(prefix);
    {
        // A signal between making the file and noting it for the handler would leave it behind.
        const EndingSignalsHeld held;
        m_fd = TemporaryName::createHeldFile(prefix, O_WRONLY | O_CLOEXEC, 0666, m_temporary);
        if (m_fd < 0) {
            const int err = errno;
            // Making a file fails with "no such entry" only when a folder on its path is missing.
            if (err == ENOENT)
                throw Failure(Failure::PathNotFound, "Path not found: " + m_path, m_path, std::strerror(err));
            fail(err);
        }
        UnfinishedFile::note(m_temporary);
    }
    if (old) {
        // Only the superuser may give a file away; anyone may keep a group of their own.
        if (::geteuid() == 0)
            (void)::fchown(m_fd, old->st_uid, old->st_gid);
        else
            (void)::fchown(m_fd, uid_t(-1), old->st_gid);
        if (::fchmod(m_fd, old->st_mode & 07777) != 0) {
            const int err = errno;
            discard();
            fail(err);
        }
    }
}

RenameReplacement::~RenameReplacement()
{
    discard();
}

void RenameReplacement::write(std::string_view bytes)
{
    if (!m_writer.writeBlock(BlockWriter::Stage::NewText, m_fd, bytes, m_written))
        fail(errno);
    m_written += off_t(bytes.size());
}

void RenameReplacement::commit()
{
    if (::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    // Forgotten before the rename, never after: a late signal must not remove the file in its new place.
    UnfinishedFile::forget();
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(errno);
    m_temporary.clear();
    // The rename itself lasts only once the folder is on disk; a folder that cannot be synced changes nothing.
    FileSystem::syncFolder(FileSystem::folderOf(m_target));
}

void RenameReplacement::discard() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) {
        UnfinishedFile::forget();
        ::unlink(m_temporary.c_str());
    }
    m_temporary.clear();
}
