// Preloaded into a process under test, this library counts the calls that change files in one folder and ends
// the process at the call a test names, as a power cut or kill -9 would: nothing after that call happens, not even
// the call itself. A test runs the same save once to learn how many steps it takes, then once per step, ended
// there, and checks what the next run makes of the folder.
//
//   KESTRAND_STEPS_FOLDER  the folder (an absolute path); calls on files in it, or in folders below it, count
//   KESTRAND_STEPS_END_AT  N: the process ends by SIGKILL just before its Nth counted call
//   KESTRAND_STEPS_TALLY   a file that gets the number of counted calls when the process exits normally
//   KESTRAND_STEPS_JOURNAL a file that gets a line per counted call as it is made: "N CALL [PATH [PATH]]" (paths
//                          for the calls that name them)
//
// Counted: write, pwrite, fsync, fdatasync, ftruncate and close on descriptors opened on such files (the folder
// itself too, for the sync that makes a rename last), and rename, link, unlink and their *at forms on such paths.
// Reading a folder's listing changes nothing and is not counted.
// Plain C calls only: the library must work before and beside any sanitizer's runtime.

#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int Tracked = 65536;

struct Settings
{
    char folder[PATH_MAX] = {};
    std::size_t folderLength = 0;
    long endAt = 0; // 0: never
    char tally[PATH_MAX] = {};
    char journal[PATH_MAX] = {};
};

Settings settings;
std::atomic<bool> ready{false};
std::atomic<long> steps{0};
std::atomic<bool> tracked[Tracked];

void readSettings()
{
    if (ready.load(std::memory_order_acquire))
        return;
    if (const char *folder = std::getenv("KESTRAND_STEPS_FOLDER")) {
        std::snprintf(settings.folder, sizeof settings.folder, "%s", folder);
        settings.folderLength = std::strlen(settings.folder);
        while (settings.folderLength > 1 && settings.folder[settings.folderLength - 1] == '/')
            settings.folder[--settings.folderLength] = '\0';
    }
    if (const char *endAt = std::getenv("KESTRAND_STEPS_END_AT"))
        settings.endAt = std::strtol(endAt, nullptr, 10);
    if (const char *tally = std::getenv("KESTRAND_STEPS_TALLY"))
        std::snprintf(settings.tally, sizeof settings.tally, "%s", tally);
    if (const char *journal = std::getenv("KESTRAND_STEPS_JOURNAL"))
        std::snprintf(settings.journal, sizeof settings.journal, "%s", journal);
    ready.store(true, std::memory_order_release);
}

template <typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool underFolder(const char *path)
{
    readSettings();
    const std::size_t length = settings.folderLength;
    if (length == 0 || path == nullptr)
        return false;
    return std::strncmp(path, settings.folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

// The path as an absolute one: relative to dirfd, or to the working folder.
bool inFolder(int dirfd, const char *path)
{
    if (path == nullptr)
        return false;
    if (path[0] == '/')
        return underFolder(path);
    char full[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (::getcwd(full, sizeof full) == nullptr)
            return false;
    } else {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t length = ::readlink(link, full, sizeof full - 1);
        if (length <= 0)
            return false;
        full[length] = '\0';
    }
    const std::size_t used = std::strlen(full);
    std::snprintf(full + used, sizeof full - used, "/%s", path);
    return underFolder(full);
}

void note(long number, const char *call, const char *path, const char *other)
{
    if (settings.journal[0] == '\0')
        return;
    using Open = int (*)(const char *, int, ...);
    using Write = ssize_t (*)(int, const void *, size_t);
    using Close = int (*)(int);
    static const auto open = real<Open>("open");
    static const auto write = real<Write>("write");
    static const auto close = real<Close>("close");
    const int fd = open(settings.journal, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[3 * PATH_MAX];
    const int length = std::snprintf(line, sizeof line, "%ld %s%s%s%s%s\n", number, call, path ? " " : "",
                                     path ? path : "", other ? " " : "", other ? other : "");
    (void)write(fd, line, std::size_t(length) < sizeof line ? std::size_t(length) : sizeof line - 1);
    close(fd);
}

void step(const char *call, const char *path = nullptr, const char *other = nullptr)
{
    readSettings();
    const long number = steps.fetch_add(1) + 1;
    if (settings.endAt > 0 && number == settings.endAt)
        ::raise(SIGKILL);
    note(number, call, path, other);
}

bool isTracked(int fd)
{
    return fd >= 0 && fd < Tracked && tracked[fd].load();
}

int noteOpened(int fd, int dirfd, const char *path)
{
    if (fd >= 0 && fd < Tracked)
        tracked[fd].store(inFolder(dirfd, path));
    return fd;
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

__attribute__((destructor)) void writeTally()
{
    readSettings();
    if (settings.tally[0] == '\0')
        return;
    using Open = int (*)(const char *, int, ...);
    const int fd = real<Open>("open")(settings.tally, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%ld\n", steps.load());
    using Write = ssize_t (*)(int, const void *, size_t);
    (void)real<Write>("write")(fd, text, std::size_t(length));
    using Close = int (*)(int);
    real<Close>("close")(fd);
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(const char *, int, ...)>("open");
    return noteOpened(next(path, flags, mode), AT_FDCWD, path);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(const char *, int, ...)>("open64");
    return noteOpened(next(path, flags, mode), AT_FDCWD, path);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat");
    return noteOpened(next(dirfd, path, flags, mode), dirfd, path);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat64");
    return noteOpened(next(dirfd, path, flags, mode), dirfd, path);
}

int __open_2(const char *path, int flags)
{
    static const auto next = real<int (*)(const char *, int)>("__open_2");
    return noteOpened(next(path, flags), AT_FDCWD, path);
}

int __open64_2(const char *path, int flags)
{
    static const auto next = real<int (*)(const char *, int)>("__open64_2");
    return noteOpened(next(path, flags), AT_FDCWD, path);
}

int creat(const char *path, mode_t mode)
{
    static const auto next = real<int (*)(const char *, mode_t)>("creat");
    return noteOpened(next(path, mode), AT_FDCWD, path);
}

ssize_t write(int fd, const void *bytes, size_t count)
{
    static const auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    if (isTracked(fd))
        step("write");
    return next(fd, bytes, count);
}

ssize_t pwrite(int fd, const void *bytes, size_t count, off_t offset)
{
    static const auto next = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (isTracked(fd))
        step("pwrite");
    return next(fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void *bytes, size_t count, off_t offset)
{
    static const auto next = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite64");
    if (isTracked(fd))
        step("pwrite64");
    return next(fd, bytes, count, offset);
}

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    if (isTracked(fd))
        step("fsync");
    return next(fd);
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    if (isTracked(fd))
        step("fdatasync");
    return next(fd);
}

int ftruncate(int fd, off_t length)
{
    static const auto next = real<int (*)(int, off_t)>("ftruncate");
    if (isTracked(fd))
        step("ftruncate");
    return next(fd, length);
}

int ftruncate64(int fd, off_t length)
{
    static const auto next = real<int (*)(int, off_t)>("ftruncate64");
    if (isTracked(fd))
        step("ftruncate64");
    return next(fd, length);
}

int close(int fd)
{
    static const auto next = real<int (*)(int)>("close");
    if (isTracked(fd)) {
        step("close");
        tracked[fd].store(false);
    }
    return next(fd);
}

// A listing closes its descriptor inside the C library, past close() above: its mark goes here, so that a later
// descriptor of that number is not taken for one of the folder's.
int closedir(DIR *listing)
{
    static const auto next = real<int (*)(DIR *)>("closedir");
    const int fd = ::dirfd(listing);
    if (fd >= 0 && fd < Tracked)
        tracked[fd].store(false);
    return next(listing);
}

int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    if (inFolder(AT_FDCWD, from) || inFolder(AT_FDCWD, to))
        step("rename", from, to);
    return next(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    if (inFolder(fromFolder, from) || inFolder(toFolder, to))
        step("renameat", from, to);
    return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    if (inFolder(fromFolder, from) || inFolder(toFolder, to))
        step("renameat2", from, to);
    return next(fromFolder, from, toFolder, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("link");
    if (inFolder(AT_FDCWD, from) || inFolder(AT_FDCWD, to))
        step("link", from, to);
    return next(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    if (inFolder(fromFolder, from) || inFolder(toFolder, to))
        step("linkat", from, to);
    return next(fromFolder, from, toFolder, to, flags);
}

int unlink(const char *path)
{
    static const auto next = real<int (*)(const char *)>("unlink");
    if (inFolder(AT_FDCWD, path))
        step("unlink", path);
    return next(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    static const auto next = real<int (*)(int, const char *, int)>("unlinkat");
    if (inFolder(folder, path))
        step("unlinkat", path);
    return next(folder, path, flags);
}

int remove(const char *path)
{
    static const auto next = real<int (*)(const char *)>("remove");
    if (inFolder(AT_FDCWD, path))
        step("remove", path);
    return next(path);
}

} // extern "C"
