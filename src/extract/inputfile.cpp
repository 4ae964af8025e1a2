/*
 * Opens a listed path as a read-only descriptor, refuses anything but a regular file, and records
 * the device, inode, size and modification time of what it opened as the file's identity. Reads
 * loop over read() or pread() until the asked count is in or the file ends. Open failures are
 * sorted into a missing path, a missing file or the errno's own failure. Later checks compare a
 * fresh stat against that identity, and the fail helpers throw the descriptions the readers share.
 */
#include "extract/inputfile.h"

#include "core/failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing file and a missing folder on its way give the same errno; the folder services tell them apart by
// number, so the readers do too.
Failure openFailure(int err, const std::string &path)
{
    // ENOENT alone does not say which part is missing, so the parent folder is checked: "a/b.txt"
    // checks "a", "b.txt" checks "." and "/x" checks "/". A parent that cannot be stat'ed or is no
    // folder means the path is missing; otherwise only the file is.
    if (err == ENOENT) {
        const std::size_t slash = path.find_last_of('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        struct stat info;
        if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return Failure(Failure::PathNotFound, "Path not found: " + path);
        return Failure(Failure::FileNotFound, "File not found: " + path);
    }
    return Failure::fromErrno(err, path);
}

// Names the file type in the refusal's description; any type not tested here is called not a
// regular file.
const char *kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

} // namespace

InputFile::InputFile(const std::string &path) : m_path(path)
{
    if (path.empty())
        throw Failure(Failure::FileNotFound, "File not found: (empty path)");
    // O_NONBLOCK: opening a FIFO without a writer must not wait; the type check below refuses it anyway.
    do {
        // O_CLOEXEC keeps the descriptor out of child processes; an open interrupted by a signal
        // is tried again.
        m_descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (m_descriptor < 0 && errno == EINTR);
    if (m_descriptor < 0)
        throw openFailure(errno, path);

    struct stat info;
    if (::fstat(m_descriptor, &info) != 0) {
        // errno is saved first because close may overwrite it.
        const int err = errno;
        ::close(m_descriptor);
        throw Failure::fromErrno(err, path);
    }
    // The descriptor is closed before each throw, since a constructor that throws never runs its
    // destructor.
    if (!S_ISREG(info.st_mode)) {
        ::close(m_descriptor);
        throw Failure(Failure::PathFileAccessError,
                      std::string("Path/File access error: ") + kindOf(info.st_mode) + ", not a text file: " + path);
    }
    // The identity comes from the same fstat as the type check, so it describes the file as it was
    // opened.
    m_identity = {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::uint64_t(info.st_size),
                  std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec)};
    // Read-ahead advice only pays on files larger than one read; most listed files are small.
    if (info.st_size > 1024 * 1024)
        ::posix_fadvise(m_descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// Reads until count bytes are in or the file ends, going on after interruptions and short reads.
template <typename ReadSome>
std::size_t InputFile::readFully(char *buffer, std::size_t count, ReadSome &&readSome) const
{
    std::size_t done = 0;
    while (done < count) {
        // The callback gets the bytes already read, so readAt can move its offset on; read relies
        // on the file position moving instead.
        const ssize_t got = readSome(buffer + done, count - done, done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Failure::fromErrno(errno, m_path);
        }
        // Zero means the end of the file: the result is then below count, with no error.
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

std::size_t InputFile::read(char *buffer, std::size_t count)
{
    return readFully(buffer, count,
                     [this](char *into, std::size_t size, std::size_t) { return ::read(m_descriptor, into, size); });
}

std::size_t InputFile::readAt(char *buffer, std::size_t count, std::uint64_t offset)
{
    return readFully(buffer, count, [this, offset](char *into, std::size_t size, std::size_t done) {
        // offset + done makes each later pread continue right after the bytes already in, leaving
        // the descriptor's position untouched.
        return ::pread(m_descriptor, into, size, off_t(offset + done));
    });
}

void InputFile::failChanged() const
{
    throw Failure(Failure::PathFileAccessError,
                  "Path/File access error: the file changed while it was read: " + m_path);
}

void InputFile::failShrank() const
{
    throw Failure(Failure::PathFileAccessError, "Path/File access error: the file shrank while it was read: " + m_path);
}

// Compares only device, inode and size, so a file that grew still passes; a failing fstat counts
// as not holding.
bool InputFile::holdsAtLeast(const Identity &counted, std::uint64_t size) const
{
    struct stat info;
    if (::fstat(m_descriptor, &info) != 0)
        return false;
    return std::uint64_t(info.st_dev) == counted.device && std::uint64_t(info.st_ino) == counted.inode &&
           std::uint64_t(info.st_size) >= size;
}

bool InputFile::stillListed() const
{
    struct stat info;
    // Only ENOENT counts as gone; any other stat error keeps the file listed.
    return ::stat(m_path.c_str(), &info) == 0 || errno != ENOENT;
}

void InputFile::failVanished() const
{
    throw Failure(Failure::FileNotFound, "File not found: the file was deleted while it was read: " + m_path);
}

std::uint64_t InputFile::raiseDescriptorLimit()
{
    // The lambda runs once, on the first call; a failing getrlimit gives 1024, and a failing
    // setrlimit keeps the old soft limit.
    static const std::uint64_t limit = [] {
        rlimit limits{};
        if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
            return std::uint64_t(1024);
        if (limits.rlim_cur != limits.rlim_max) {
            rlimit raised = limits;
            raised.rlim_cur = limits.rlim_max;
            if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
                limits = raised;
        }
        // An unlimited soft limit becomes UINT64_MAX so callers can compare it without a special
        // case.
        return limits.rlim_cur == RLIM_INFINITY ? UINT64_MAX : std::uint64_t(limits.rlim_cur);
    }();
    return limit;
}

void InputFile::failTooLarge() const
{
    throw Failure(Failure::OutOfMemory, "Out of memory: the text is too large to hold: " + m_path);
}
