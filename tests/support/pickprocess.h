#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <thread>
#include <vector>

// How a run of kestrand-pick ended and what it wrote.
struct PickOutcome
{
    int exitCode = -1; // -1 when a signal ended it
    int signal = 0;    // the signal that ended it, else 0
    std::string out;
    std::string err;
};

// What a run of kestrand-pick starts with besides its arguments.
struct PickSetup
{
    std::string folder{};                   // the working folder; empty: the tests' own
    std::vector<std::string> environment{}; // NAME=VALUE, each in place of an inherited NAME
    std::string input{};                    // standard input, a pipe that ends after these bytes...
    bool keepInputOpen = false;             // ...unless kept open for feed() until closeInput() or finish()
    std::string inputFile{};                // or this file (a FIFO too) as standard input
    rlim_t fileSizeLimit = 0;               // > 0: no file may grow past it, as on a disk that fills up
    rlim_t addressSpaceLimit = 0;           // > 0: the process's address space is capped
    std::string program{};                  // another program of the tests run in place of the tool
};

// kestrand-pick started as a process of its own, as a user or a script starts it: its standard input fed by the
// test, both output streams gathered while it runs, and how it ended. A run may also be a shell script that gets
// the tool's path as $1 (for pipelines and shell limits), or the tool on a terminal of its own through script(1).
// Plain POSIX, so that the tests of a program that links no Qt link none either.
class PickProcess
{
public:
    using Outcome = PickOutcome;
    using Setup = PickSetup;

    // The tool's path: the unprivileged run hands in a copy that its user can reach.
    static std::string path();

    // Runs the tool to its end.
    static Outcome run(const std::vector<std::string> &arguments, const Setup &setup = {});
    // Runs a /bin/sh script to its end, the tool's path as $1.
    static Outcome runShell(const std::string &script, const Setup &setup = {});

    static std::unique_ptr<PickProcess> start(const std::vector<std::string> &arguments, const Setup &setup = {});
    static std::unique_ptr<PickProcess> startShell(const std::string &script, const Setup &setup = {});
    // The tool with a terminal for its standard streams: the output is what the terminal was sent, both
    // streams in one.
    static std::unique_ptr<PickProcess> startOnTerminal(const std::vector<std::string> &arguments,
                                                        const Setup &setup = {});

    ~PickProcess();
    PickProcess(const PickProcess &) = delete;
    PickProcess &operator=(const PickProcess &) = delete;

    pid_t id() const { return m_id; }
    // More bytes for standard input, when it was kept open.
    void feed(std::string_view bytes);
    // Ends standard input once everything fed has been written.
    void closeInput();
    void sendSignal(int number);
    // Waits, as long as it takes, until the standard output so far satisfies condition or the process closed its
    // streams; returns whether the condition was met.
    bool waitForOut(const std::function<bool(const std::string &out)> &condition);
    // Ends standard input and waits for the process to end.
    Outcome finish();

private:
    PickProcess(const std::vector<std::string> &command, const Setup &setup);
    void pump();

    pid_t m_id = -1;
    int m_input = -1; // the writing end of standard input's pipe
    int m_output = -1;
    int m_errors = -1;
    int m_wake = -1; // tells the pump that input was fed or closed

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_pending; // fed, not yet written
    bool m_closeInput = false;
    bool m_streamsEnded = false;
    Outcome m_outcome;
    bool m_finished = false;
    std::thread m_pump;
};
