#include "platform/replacingtextfile.h"

#include "core/failure.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

std::string environmentFolder(const char *variable, const char *fallback)
{
    const char *given = std::getenv(variable);
    return given && *given == '/' ? given : fallback;
}

std::string temporaryFolder()
{
    return environmentFolder("TMPDIR", "/tmp");
}

// Makes folder and the folders above it that are missing; false when one cannot be made.
bool makeMissingFolders(const std::string &folder)
{
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/')
            continue;
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// The program's own place for backups that must outlive a crash; empty when there is none.
std::string backupFolder()
{
    std::string state = environmentFolder("XDG_STATE_HOME", "");
    if (state.empty()) {
        const std::string home = environmentFolder("HOME", "");
        if (home.empty())
            return {};
        state = home + "/.local/state";
    }
    const std::string folder = state + "/kestrand/backups";
    return makeMissingFolders(folder) && canAccess(folder, W_OK | X_OK) ? folder : std::string();
}

// A file with no name in folder, gone as soon as it is closed, whatever ends the process.
int openNamelessFile(const std::string &folder)
{
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string pattern = folder + "/.kestrand-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(pattern.c_str());
    return fd;
}

void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Holds the signals that end a run for as long as it lives, so that a copy over the target is never cut short
// by them; a signal that came meanwhile takes effect once the copy is whole or undone.
class EndingSignalsHeld
{
public:
    EndingSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld &) = delete;
    EndingSignalsHeld &operator=(const EndingSignalsHeld &) = delete;

private:
    sigset_t m_before{};
};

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
        char destination[PATH_MAX];
        const ssize_t length = ::readlink(m_path.c_str(), destination, sizeof destination - 1);
        if (length > 0) {
            // A symbolic link to a file yet to be made: the file is made where the link points, whole or not at all.
            const std::string to(destination, std::size_t(length));
            openTemporaryBeside(to.front() == '/' ? to : folderOf(m_path) + "/" + to, nullptr);
            return;
        }
        openTemporaryBeside(m_path, nullptr);
        return;
    }
    if (S_ISDIR(info.st_mode))
        fail(EISDIR);
    if (!S_ISREG(info.st_mode)) {
        openTarget(m_path, false);
        return;
    }
    if (namesAnOpenFile(m_path)) {
        openForCopyInPlace(m_path);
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
        openForCopyInPlace(target);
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
    // A signal between making the file and noting it for the handler would leave it behind.
    const EndingSignalsHeld held;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder + "/." + name + ".new-" + randomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int err = errno;
            // Making a file fails with "no such entry" only when a folder on its path is missing.
            if (err == ENOENT)
                throw Failure(Failure::PathNotFound, "Path not found: " + m_path, m_path, std::strerror(err));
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
    if (m_way == Way::InPlace) {
        // A name such as /dev/stdout turned out to lead to a regular file: it is kept whole like any other.
        m_fd = -1;
        ::close(fd);
        openForCopyInPlace(target);
    }
}

void ReplacingTextFile::openForCopyInPlace(const std::string &target)
{
    // The old bytes are read back for the backup, so the target is held for reading too.
    int fd;
    do
        fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail(errno);
    m_targetFd = fd;
    const std::string folder = folderOf(target);
    int temporary = canAccess(folder, W_OK | X_OK) ? openNamelessFile(folder) : -1;
    if (temporary < 0)
        temporary = openNamelessFile(temporaryFolder());
    if (temporary < 0)
        fail(errno);
    m_fd = temporary;
    m_target = target;
    m_way = Way::InPlace;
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
    m_buffer.resize(0);
}

bool ReplacingTextFile::writeBlock(Stage, int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t done =
            offset < 0 ? ::write(fd, bytes.data(), bytes.size()) : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(done));
        if (offset >= 0)
            offset += off_t(done);
    }
    return true;
}

void ReplacingTextFile::writeOut(std::string_view bytes)
{
    if (!writeBlock(Stage::NewText, m_fd, bytes, m_way == Way::Into ? -1 : m_written))
        fail(errno);
    m_written += off_t(bytes.size());
}

void ReplacingTextFile::commit()
{
    requireOpen();
    flush();
    if (m_way == Way::InPlace) {
        commitInPlace();
        return;
    }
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
        m_temporary.resize(0);
        // The rename itself lasts only once the folder is on disk; a folder that cannot be synced changes nothing.
        syncFolder(folderOf(m_target));
    }
}

void ReplacingTextFile::commitInPlace()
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
    ::close(m_fd);
    ::close(m_targetFd);
    m_fd = m_targetFd = -1;
}

void ReplacingTextFile::copyOverTarget(off_t oldSize)
{
    // The backup: a named copy of the old bytes, on disk before the first new byte reaches the target, so that
    // even a process killed outright during the copy leaves the old text recoverable.
    const std::string folder = folderOf(m_target);
    std::string place = canAccess(folder, W_OK | X_OK) ? folder : backupFolder();
    if (place.empty())
        place = temporaryFolder();
    const std::string backup = place + "/" + (place == folder ? "." : "") + nameOf(m_target).substr(0, NAME_MAX - 24) +
                               BackupInfix + randomSuffix();
    const int saved = ::open(backup.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (saved < 0)
        fail(errno);
    const auto into = [&](int fd, Stage stage) {
        return [=, this](std::string_view bytes, off_t at) { return writeBlock(stage, fd, bytes, at); };
    };
    if (!copyBytes(m_targetFd, oldSize, into(saved, Stage::Backup)) || ::fsync(saved) != 0) {
        const int err = errno;
        ::close(saved);
        ::unlink(backup.c_str());
        fail(err);
    }
    syncFolder(place);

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

void ReplacingTextFile::discard() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_targetFd >= 0)
        ::close(m_targetFd);
    m_fd = m_targetFd = -1;
    if (!m_temporary.empty()) {
        clearUnfinishedFile();
        ::unlink(m_temporary.c_str());
    }
    m_temporary.resize(0);
    m_buffer.resize(0);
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
    if (const char *path = std::atomic_load(&unfinishedFile))
        ::unlink(path);
}

namespace {
void endOnSignal(int signal)
{
    ReplacingTextFile::removeUnfinishedFile();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
} // namespace

void ReplacingTextFile::removeUnfinishedFileOnEndingSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, endOnSignal);
    ::signal(SIGXFSZ, SIG_IGN);
}
