#include "platform/temporaryname.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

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
