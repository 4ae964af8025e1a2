/*
 * Runs a program as a child process through fork and execve, with pipes for its three standard
 * streams. A pump thread, started last in the constructor, writes pending input and gathers output
 * and errors under m_mutex until both output pipes close. feed and closeInput wake the pump
 * through an eventfd, and waitForOut waits on m_changed. finish closes input, joins the pump, then
 * reaps the child; the destructor kills a child still running before doing the same.
 */
#include "support/pickprocess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

extern char **environ;

namespace {

// Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string &word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A program named without a folder, found as the shell would find it; looked up before the fork, since the child
// of a threaded process may only make the simplest calls.
std::string programOnPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/bin:/bin";
    // The bound is <= so that a trailing empty entry is still tried; find's npos is clamped to the
    // size. For "/a:/b", at=0 gives /a, at=3 gives /b, and at=6 ends the loop.
    for (std::size_t at = 0; at <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        const std::string candidate = folders.substr(at, end - at) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    throw std::runtime_error(name + " is not installed");
}

// Resets to -1, so closing twice, or closing a pipe end never made, does nothing.
void closeDescriptor(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// A test writing to a process that has already ended gets an error, not a signal that ends the test.
void ignoreBrokenPipes()
{
    // A function-local static sets the disposition once per process, however many processes a test
    // starts.
    static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

} // namespace

std::string PickProcess::path()
{
    // A non-empty KESTRAND_PICK overrides the built-in path.
    const char *given = std::getenv("KESTRAND_PICK");
    return given && *given ? given : KESTRAND_PICK_PATH;
}

PickProcess::Outcome PickProcess::run(const std::vector<std::string> &arguments, const Setup &setup)
{
    return start(arguments, setup)->finish();
}

PickProcess::Outcome PickProcess::runShell(const std::string &script, const Setup &setup)
{
    return startShell(script, setup)->finish();
}

std::unique_ptr<PickProcess> PickProcess::start(const std::vector<std::string> &arguments, const Setup &setup)
{
    std::vector<std::string> command{setup.program.empty() ? path() : setup.program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return std::unique_ptr<PickProcess>(new PickProcess(command, setup));
}

std::unique_ptr<PickProcess> PickProcess::startShell(const std::string &script, const Setup &setup)
{
    // After the script, "sh" becomes $0 and the tool's path $1.
    return std::unique_ptr<PickProcess>(new PickProcess({"/bin/sh", "-c", script, "sh", path()}, setup));
}

std::unique_ptr<PickProcess> PickProcess::startOnTerminal(const std::vector<std::string> &arguments, const Setup &setup)
{
    std::string line = shellQuoted(path());
    for (const std::string &argument : arguments)
        line += " " + shellQuoted(argument);
    // -e: the tool's exit status; -f: each write passed on at once; the typescript itself goes nowhere.
    return std::unique_ptr<PickProcess>(new PickProcess({programOnPath("script"), "-qefc", line, "/dev/null"}, setup));
}

PickProcess::PickProcess(const std::vector<std::string> &command, const Setup &setup)
{
    ignoreBrokenPipes();
    // argv needs mutable char pointers that stay valid up to execve, so both lists are built
    // before the fork.
    std::vector<std::string> words = command;
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Given variables come first; an inherited one is kept only if no given one starts with its
    // NAME=. The '=' is part of the prefix, so a given PATHX=... does not hide PATH.
    std::vector<std::string> variables = setup.environment;
    for (char **variable = environ; *variable; ++variable) {
        const std::string inherited = *variable;
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        if (std::none_of(variables.begin(), variables.end(),
                         [&](const std::string &given) { return given.rfind(name, 0) == 0; }))
            variables.push_back(inherited);
    }
    std::vector<char *> envp;
    for (std::string &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    // With an input file there is no input pipe, and m_input stays -1. O_CLOEXEC keeps the pipe
    // ends out of the exec'd program, except those copied onto 0, 1 and 2.
    if ((setup.inputFile.empty() && ::pipe2(input, O_CLOEXEC) != 0) || ::pipe2(output, O_CLOEXEC) != 0 ||
        ::pipe2(errors, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the pipes of a process");
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    m_id = ::fork();
    // In the child, the signal mask and SIGPIPE are reset, since an ignored signal stays ignored
    // across exec. Ignoring SIGXFSZ makes a write past the limit fail with an error instead of
    // killing the process.
    if (m_id == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        if (setup.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.addressSpaceLimit > 0) {
            const rlimit limit{setup.addressSpaceLimit, setup.addressSpaceLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        const int in = setup.inputFile.empty() ? input[0] : ::open(setup.inputFile.c_str(), O_RDONLY);
        // Any setup failure, like a failed exec, ends the child with 127, and _exit runs none of
        // the parent's exit handlers.
        if (in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0 ||
            ::dup2(errors[1], STDERR_FILENO) < 0 || (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0))
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent closes the child's ends; otherwise the read ends would never see end of file.
    closeDescriptor(input[0]);
    closeDescriptor(output[1]);
    closeDescriptor(errors[1]);
    m_input = input[1];
    m_output = output[0];
    m_errors = errors[0];
    if (m_id < 0) {
        closeDescriptor(m_input);
        closeDescriptor(m_output);
        closeDescriptor(m_errors);
        throw std::runtime_error("cannot start " + command.front());
    }
    // Non-blocking, so a full pipe makes the pump's write return EAGAIN instead of blocking while
    // it holds the mutex.
    if (m_input >= 0)
        ::fcntl(m_input, F_SETFL, ::fcntl(m_input, F_GETFL) | O_NONBLOCK);
    m_pending = setup.input;
    m_closeInput = !setup.keepInputOpen;
    m_pump = std::thread([this] { pump(); });
}

PickProcess::~PickProcess()
{
    if (!m_finished) {
        if (::waitpid(m_id, nullptr, WNOHANG) == 0)
            ::kill(m_id, SIGKILL);
        finish();
    }
    closeDescriptor(m_wake);
}

void PickProcess::pump()
{
    char block[65536];
    while (m_output >= 0 || m_errors >= 0) {
        pollfd watched[4];
        nfds_t count = 0;
        watched[count++] = {m_wake, POLLIN, 0};
        // Slot 0 is always the eventfd, so an index of 0 means the stream is not watched.
        const nfds_t outputAt = m_output >= 0 ? count++ : 0;
        if (outputAt)
            watched[outputAt] = {m_output, POLLIN, 0};
        const nfds_t errorsAt = m_errors >= 0 ? count++ : 0;
        if (errorsAt)
            watched[errorsAt] = {m_errors, POLLIN, 0};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_input >= 0 && !m_pending.empty())
                watched[count++] = {m_input, POLLOUT, 0};
        }
        if (::poll(watched, count, -1) < 0 && errno != EINTR)
            break;
        std::uint64_t wakes = 0;
        // The eventfd is non-blocking, so this read drains the count or fails at once with EAGAIN.
        if (::read(m_wake, &wakes, sizeof wakes) < 0) {
            // Nothing was fed: the wake-up is for the other streams.
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Writes in blocks of at most 64 KiB until the pending bytes are gone or the pipe is
            // full.
            while (m_input >= 0 && !m_pending.empty()) {
                const ssize_t written =
                    ::write(m_input, m_pending.data(), std::min<std::size_t>(m_pending.size(), 65536));
                if (written > 0) {
                    m_pending.erase(0, std::size_t(written));
                } else if (written < 0 && errno == EAGAIN) {
                    break;
                } else if (written < 0 && errno != EINTR) {
                    // The process closed its input: what it did not read is dropped, as a pipe drops it.
                    m_pending.clear();
                    closeDescriptor(m_input);
                }
            }
            if (m_closeInput && m_pending.empty())
                closeDescriptor(m_input);
        }
        // Each ready stream is read once per round; end of file or an error other than EINTR
        // closes it, and the loop ends when both are closed.
        for (const auto &[at, descriptor, text] :
             {std::tuple{outputAt, &m_output, &m_outcome.out}, std::tuple{errorsAt, &m_errors, &m_outcome.err}}) {
            if (!at || !(watched[at].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = ::read(*descriptor, block, sizeof block);
            if (got > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                text->append(block, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                closeDescriptor(*descriptor);
            }
        }
        m_changed.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the lock, so a waitForOut caller cannot miss it between checking and waiting.
    m_streamsEnded = true;
    m_changed.notify_all();
}

void PickProcess::feed(std::string_view bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.append(bytes);
    }
    const std::uint64_t one = 1;
    // The eventfd counter wakes the pump's poll even when nothing was added, as closeInput relies
    // on.
    if (::write(m_wake, &one, sizeof one) < 0) {
        // The counter is already far from zero: the pump is awake anyway.
    }
}

void PickProcess::closeInput()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closeInput = true;
    }
    feed({});
}

void PickProcess::sendSignal(int number)
{
    ::kill(m_id, number);
}

bool PickProcess::waitForOut(const std::function<bool(const std::string &out)> &condition)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested under the lock against the output so far; the final test tells a met
    // condition apart from a wake by the streams ending.
    m_changed.wait(lock, [&] { return m_streamsEnded || condition(m_outcome.out); });
    return condition(m_outcome.out);
}

PickProcess::Outcome PickProcess::finish()
{
    if (m_finished)
        return m_outcome;
    // Order matters: the child gets end of file, the pump is joined once both output pipes close,
    // and only then is the child reaped. The waitpid call is retried on EINTR.
    closeInput();
    if (m_pump.joinable())
        m_pump.join();
    {
        // The process may have closed its streams and still be reading its input.
        std::lock_guard<std::mutex> lock(m_mutex);
        closeDescriptor(m_input);
    }
    int status = 0;
    while (::waitpid(m_id, &status, 0) < 0 && errno == EINTR) {
    }
    // A process ended by a signal gets exit code -1 and that signal's number.
    m_outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    m_finished = true;
    return m_outcome;
}
