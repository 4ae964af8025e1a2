#include "results/replacingtextfile.h"

#include "core/failure.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {
// The temporary file a signal handler may remove: one at a time, as a plain C string it can read without locks.
std::atomic<char *> unfinishedFile{nullptr};

void setUnfinishedFile(const std::string &path)
{
    char *copy = ::strdup(path.c_str());
    std::free(unfinishedFile.exchange(copy));
}

void clearUnfinishedFile()
{
    std::free(unfinishedFile.exchange(nullptr));
}
} // namespace

namespace {
// Lines are gathered into blocks this large before they go to the system.
constexpr std::size_t BlockSize = 64 * 1024;

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// /dev/stdout, /dev/fd/N and /proc/self/fd/N lead to a file some process already has open, perhaps for
// appending; renaming a new file over where they point would cut that process off from its output.
bool namesAnOpenFile(const std::string &path)
{
    return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

std::string randomSuffix()
{
    static std::atomic<unsigned long long> counter{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long value = counter.fetch_add(0x9E3779B97F4A7C15ULL) ^ (unsigned long long)::getpid();
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += letters[value % 36];
        value /= 36;
    }
    return suffix;
}

bool canAccess(const std::string &path, int mode)
{
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}
} // namespace

std::unique_ptr<ReplacingTextFile> ReplacingTextFile::open(const std::string &path)
{
    return std::make_unique<ReplacingTextFile>(path);
}

ReplacingTextFile::ReplacingTextFile(std::string path) : m_path(std::move(path)) {}

ReplacingTextFile::~ReplacingTextFile()
{
    discard();
}

void ReplacingTextFile::create()
{
    discard();
    struct stat info
    {
    };
    if (::stat(m_path.c_str(), &info) != 0) {
        const int err = errno;
        if (err != ENOENT)
            fail(err);
        struct stat link
        {
        };
        if (::lstat(m_path.c_str(), &link) == 0) {
            // A symbolic link to a file yet to be made: the file is made where the link points.
            openTarget(m_path, true);
            return;
        }
        openTemporaryBeside(m_path, nullptr);
        return;
    }
    if (S_ISDIR(info.st_mode))
        fail(EISDIR);
    if (!S_ISREG(info.st_mode) || namesAnOpenFile(m_path)) {
        openTarget(m_path, false);
        return;
    }

    std::string target = m_path;
    struct stat link
    {
    };
    if (::lstat(m_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // The link stays; the file it leads to is the one replaced.
        char resolved[PATH_MAX];
        if (!::realpath(m_path.c_str(), resolved))
            fail(errno);
        target = resolved;
    }
    if (!canAccess(target, W_OK))
        fail(errno);
    // A new file renamed over the old one would leave its other names with the old text, would belong to us
    // instead of its owner, and cannot be made in a folder we may not write.
    const bool keepsTheFile =
        info.st_nlink > 1 || info.st_uid != ::geteuid() || !canAccess(folderOf(target), W_OK | X_OK);
    if (keepsTheFile)
        openTarget(target, false);
    else
        openTemporaryBeside(target, &info);
}

void ReplacingTextFile::openTemporaryBeside(const std::string &target, const struct stat *old)
{
    // Room for the suffix within the longest name a folder takes.
    const std::string name = nameOf(target).substr(0, NAME_MAX - 24);
    const std::string folder = folderOf(target);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder + "/." + name + ".new-" + randomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int err = errno;
            // Making a file fails with "no such entry" only when a folder on its path is missing.
            if (err == ENOENT)
                throw Failure(Failure::PathNotFound, "Path not found: " + m_path);
            fail(err);
        }
    }
    m_fd = fd;
    m_temporary = temporary;
    setUnfinishedFile(temporary);
    m_target = target;
    m_way = Way::Replace;
    m_written = 0;
    if (old) {
        // Only the superuser may give a file away; anyone may keep a group of their own.
        if (::geteuid() == 0)
            (void)::fchown(fd, old->st_uid, old->st_gid);
        else
            (void)::fchown(fd, uid_t(-1), old->st_gid);
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            fail(errno);
    }
}

void ReplacingTextFile::openTarget(const std::string &target, bool create)
{
    int fd;
    do
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0), 0666);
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
    m_target = target;
    m_way = S_ISREG(info.st_mode) ? Way::InPlace : Way::Into;
    m_written = 0;
}

void ReplacingTextFile::writeLine(std::string_view bytes)
{
    write(bytes);
    write("\r\n");
}

void ReplacingTextFile::write(std::string_view bytes)
{
    requireOpen();
    if (m_buffer.size() + bytes.size() > BlockSize)
        flush();
    if (bytes.size() >= BlockSize)
        writeOut(bytes);
    else
        m_buffer.append(bytes);
}

void ReplacingTextFile::flush()
{
    if (m_buffer.empty())
        return;
    writeOut(m_buffer);
    m_buffer.clear();
}

void ReplacingTextFile::writeOut(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = ::write(m_fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (done == 0)
            fail(EIO);
        bytes.remove_prefix(std::size_t(done));
        m_written += off_t(done);
    }
}

void ReplacingTextFile::commit()
{
    requireOpen();
    flush();
    // Written in place, the file ends where the new text ends; it was not cut short earlier, so that a run that
    // writes nothing leaves it as it was.
    if (m_way == Way::InPlace && ::ftruncate(m_fd, m_written) != 0)
        fail(errno);
    if (::fsync(m_fd) != 0) {
        // Pipes, terminals and most devices have nothing to make durable.
        const int err = errno;
        if (m_way != Way::Into || (err != EINVAL && err != EROFS && err != ENOTSUP))
            fail(err);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    if (m_way == Way::Replace) {
        // Forgotten before the rename, never after: a late signal must not remove the file in its new place.
        clearUnfinishedFile();
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            fail(errno);
        m_temporary.clear();
        // The rename itself lasts only once the folder is on disk; a folder that cannot be synced changes nothing.
        const int folder = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            (void)::fsync(folder);
            ::close(folder);
        }
    }
}

void ReplacingTextFile::discard() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) {
        clearUnfinishedFile();
        ::unlink(m_temporary.c_str());
    }
    m_temporary.clear();
    m_buffer.clear();
    m_written = 0;
}

void ReplacingTextFile::requireOpen() const
{
    if (m_fd < 0)
        throw Failure(Failure::InvalidCall, "File not open: " + m_path);
}

void ReplacingTextFile::fail(int err) const
{
    throw Failure::fromErrno(err != 0 ? err : EIO, m_path);
}

void ReplacingTextFile::removeUnfinishedFile() noexcept
{
    if (const char *path = unfinishedFile.load())
        ::unlink(path);
}
