#include "platform/temporaryname.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string TemporaryName::randomSuffix()
{
    // Seeded once from the system's entropy and stepped by an odd constant, so that names within a run never
    // repeat; the process number tells apart the processes forked from one that already made a name.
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

int TemporaryName::createFile(const std::string &prefix, int flags, mode_t mode, std::string &made)
{
    for (int attempt = 0;; ++attempt) {
        std::string name = prefix + randomSuffix();
        const int fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            made = std::move(name);
            return fd;
        }
        // Only a name taken is worth another try, and only so often: a folder full of them is something else.
        if (errno != EEXIST || attempt >= 100)
            return -1;
    }
}

namespace {

bool isSuffix(std::string_view text)
{
    if (text.size() != 8)
        return false;
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes name from the folder when it is a regular file nobody holds. The name is checked again once the file is
// held, so that a file someone put in its place meanwhile stays.
void removeUnheld(int folder, const char *name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat held
    {
    };
    struct stat named
    {
    };
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        (void)::unlinkat(folder, name, 0);
    ::close(fd);
}

// Calls removeUnheld() for each name of folder that matches.
void sweepWhere(const std::string &folder, const std::function<bool(std::string_view name)> &matches)
{
    const int fd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return;
    }
    std::vector<std::string> found;
    while (const dirent *entry = ::readdir(listing)) {
        if (matches(entry->d_name))
            found.emplace_back(entry->d_name);
    }
    for (const std::string &name : found)
        removeUnheld(::dirfd(listing), name.c_str());
    ::closedir(listing);
}

} // namespace

int TemporaryName::createHeldFile(const std::string &prefix, int flags, mode_t mode, std::string &made)
{
    for (;;) {
        const int fd = createFile(prefix, flags, mode, made);
        if (fd < 0)
            return -1;
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat info
        {
        };
        if (locked != 0 || ::fstat(fd, &info) != 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(made.c_str());
            errno = err;
            return -1;
        }
        // A sweep that came between making and holding the file took it as left behind: a new one.
        if (info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
}

void TemporaryName::sweep(const std::string &prefix)
{
    const std::size_t slash = prefix.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : prefix.substr(0, slash);
    const std::string start = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    sweepWhere(folder, [&start](std::string_view name) {
        return name.size() == start.size() + 8 && name.substr(0, start.size()) == start &&
               isSuffix(name.substr(start.size()));
    });
}

void TemporaryName::sweepFolder(const std::string &folder, const std::string &infix)
{
    sweepWhere(folder, [&infix](std::string_view name) {
        return name.size() > 1 + infix.size() + 8 && name.front() == '.' &&
               name.substr(name.size() - 8 - infix.size(), infix.size()) == infix &&
               isSuffix(name.substr(name.size() - 8));
    });
}
