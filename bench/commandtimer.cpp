// Runs one command and prints its wall time in seconds, its peak resident memory in KiB and its
// processor time (user and system) in seconds, as "SECONDS KIB EXIT CPU_SECONDS". The wall clock is
// read around fork and wait, so the figure holds the start-up of the command as a user would see it;
// the memory comes from wait4's resource usage, which also covers the children a shell pipeline reaps.
// The processor time tells a slow command from a busy machine.
//
//   kestrand-benchtime [--stdout FILE] [--stderr FILE] -- COMMAND [ARGUMENT]...
//
// The command's output goes to /dev/null unless a file is given. The exit status is 0 whenever the
// command could be started; the command's own status is the third printed field.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kestrand-benchtime [--stdout FILE] [--stderr FILE] -- COMMAND [ARGUMENT]...\n");
    return 2;
}

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool redirect(const std::string &path, int target, int flags)
{
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0)
        return false;
    if (::dup2(fd, target) < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::string outPath = "/dev/null";
    std::string errPath = "/dev/null";
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (std::strcmp(argv[i], "--stdout") == 0 && i + 1 < argc)
            outPath = argv[++i];
        else if (std::strcmp(argv[i], "--stderr") == 0 && i + 1 < argc)
            errPath = argv[++i];
        else
            return usage();
    }
    if (i >= argc)
        return usage();

    const double start = now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("kestrand-benchtime: fork");
        return 1;
    }
    if (child == 0) {
        const int writeFlags = O_WRONLY | O_CREAT | O_TRUNC;
        if (!redirect("/dev/null", STDIN_FILENO, O_RDONLY) || !redirect(outPath, STDOUT_FILENO, writeFlags)
            || !redirect(errPath, STDERR_FILENO, writeFlags))
            _exit(126);
        ::execvp(argv[i], argv + i);
        _exit(127);
    }

    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("kestrand-benchtime: wait4");
            return 1;
        }
    }
    const double elapsed = now() - start;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 127 || code == 126) {
        std::fprintf(stderr, "kestrand-benchtime: could not start %s\n", argv[i]);
        return 1;
    }
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::printf("%.6f %ld %d %.6f\n", elapsed, usage.ru_maxrss, code, cpu);
    return 0;
}
