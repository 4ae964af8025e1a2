#include "fakes/tempfolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Outcome
{
    int exitCode = -1; // -1 when a signal ended it
    int signal = 0;    // the signal that ended it
    std::string out;
    std::string err;
};

// Starts script under sh with $1 the tool's path and $TMPDIR set to temporary, standard output and error in
// files of scratch; returns the process id.
pid_t startScript(const TempFolder &scratch, const std::string &script, const std::string &temporary)
{
    std::vector<std::string> variables{"TMPDIR=" + temporary};
    for (char **variable = environ; *variable; ++variable)
        if (std::string(*variable).rfind("TMPDIR=", 0) != 0)
            variables.push_back(*variable);
    std::vector<char *> envp;
    for (std::string &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{"/bin/sh", "-c", script, "sh", KESTRAND_PICK_PATH};
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, scratch.file("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, scratch.file("stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    EXPECT_EQ(::posix_spawn(&child, "/bin/sh", &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

Outcome finishScript(const TempFolder &scratch, pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.out = TempFolder::read(scratch.file("stdout"));
    outcome.err = TempFolder::read(scratch.file("stderr"));
    return outcome;
}

Outcome runScript(const TempFolder &scratch, const std::string &script, const std::string &temporary)
{
    return finishScript(scratch, startScript(scratch, script, temporary));
}

bool isEmptyFolder(const std::string &folder)
{
    return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}

} // namespace

class StreamInputTest : public ::testing::Test
{
protected:
    StreamInputTest()
    {
        // One line of 9 MB, twice the memory a picked line may take, ended by CR LF; the digits tell every
        // position apart.
        std::string line;
        for (int i = 0; line.size() < 9'000'000; ++i)
            line += std::to_string(i);
        longLine = line;
        input = folder.write("long.txt", line + "\r\n");
        temporary = folder.makeFolder("tmp");
    }

    TempFolder folder;
    std::string longLine;
    std::string input;
    std::string temporary;
};

// Through a pipe the long line comes out byte for byte, just as the same text read as a file gives it, in the
// line modes and in the layouts that write a row at once or keep it until the end; nothing is left in $TMPDIR.
TEST_F(StreamInputTest, ALineLongerThanTheMemoryLimitComesOutOfAPipeByteForByte)
{
    for (const std::string options : {"", "-m line-all", "-n 3", "--with-source", "--format csv", "--format aligned",
                                      "-m line-all --format aligned"}) {
        const Outcome piped = runScript(folder, "cat '" + input + "' | \"$1\" " + options + " -", temporary);
        EXPECT_EQ(piped.exitCode, 0) << options << piped.err;
        EXPECT_EQ(piped.err, "") << options;
        const Outcome direct = runScript(folder, "\"$1\" " + options + " - < '" + input + "'", temporary);
        EXPECT_EQ(direct.exitCode, 0) << options << direct.err;
        EXPECT_TRUE(piped.out == direct.out)
            << options << ": " << piped.out.size() << " against " << direct.out.size() << " bytes";
        if (options.empty())
            EXPECT_TRUE(piped.out == longLine + "\n");
        EXPECT_TRUE(isEmptyFolder(temporary)) << options;
    }
}

// A temporary folder that cannot take the line stops the run with the system's reason for that folder: exit 1,
// no output file, nothing left in the folder.
TEST_F(StreamInputTest, ATemporaryFolderThatCannotTakeTheLineStopsTheRunWithTheSystemsReason)
{
    struct Case
    {
        const char *name;
        std::string before; // shell commands run before the tool
        std::string temporary;
        std::string reason;
    };
    const Case cases[] = {
        {"missing folder", "", folder.file("missing"), "No such file or directory"},
        {"file-size limit", "ulimit -f 2048; trap '' XFSZ; ", temporary, "File too large"},
    };
    for (const Case &c : cases) {
        const std::string output = folder.file("out.txt");
        const Outcome outcome =
            runScript(folder, c.before + "cat '" + input + "' 2>/dev/null | \"$1\" -o '" + output + "' -", c.temporary);
        EXPECT_EQ(outcome.exitCode, 1) << c.name;
        EXPECT_EQ(outcome.err, "kestrand-pick: " + c.temporary + ": " + c.reason + "\n") << c.name;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
        EXPECT_TRUE(isEmptyFolder(temporary)) << c.name;
    }
}

// A full disk: a 1 MiB file system of its own as $TMPDIR, mounted where only this test sees it.
TEST_F(StreamInputTest, AFullTemporaryFolderStopsTheRunWithNoSpaceLeft)
{
    if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "mounting a small file system needs the superuser and mount namespaces";
    const Outcome outcome =
        runScript(folder,
                  "exec unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs \"$TMPDIR\" && "
                  "cat \"$2\" 2>/dev/null | \"$1\" -; echo \"exit $?\"; umount \"$TMPDIR\"' sh \"$1\" '" +
                      input + "'",
                  temporary);
    EXPECT_EQ(outcome.out, "exit 1\n");
    EXPECT_EQ(outcome.err, "kestrand-pick: " + temporary + ": No space left on device\n");
    EXPECT_TRUE(isEmptyFolder(temporary));
}

// An endless device runs until Ctrl+C in every line mode, which ends it as the signal does; nothing is left in
// $TMPDIR, where its endless first line went.
TEST_F(StreamInputTest, AnEndlessDeviceRunsUntilInterrupted)
{
    for (const std::string mode : {"line-each", "line-all"}) {
        const pid_t child = startScript(folder, "exec \"$1\" -m " + mode + " /dev/zero", temporary);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(child, SIGINT);
        const Outcome outcome = finishScript(folder, child);
        EXPECT_EQ(outcome.signal, SIGINT) << mode << outcome.err;
        EXPECT_EQ(outcome.out, "") << mode;
        EXPECT_TRUE(isEmptyFolder(temporary)) << mode;
    }
}

// A stream cannot be cut short afterwards, so a word mode writes each chunk's word as soon as the chunk is read,
// while the writer is still there, instead of holding every word until the input ends; the output goes out a
// block (1 MiB) at a time.
TEST_F(StreamInputTest, AWordModeWritesEachChunksWordWhileTheStreamGoesOn)
{
    constexpr std::size_t chunks = 40;
    const pid_t child = startScript(folder,
                                    "{ head -c " + std::to_string(chunks * 65536) +
                                        " /dev/zero | tr '\\0' x; sleep 3; } | \"$1\" -m word-each -",
                                    temporary);
    bool runningWhenWritten = false;
    for (int waited = 0; waited < 2500; waited += 10) {
        if (std::filesystem::exists(folder.file("stdout")) &&
            std::filesystem::file_size(folder.file("stdout")) >= (1u << 20)) {
            runningWhenWritten = ::waitpid(child, nullptr, WNOHANG) == 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const Outcome outcome = finishScript(folder, child);
    EXPECT_TRUE(runningWhenWritten);
    std::string rows;
    for (std::size_t i = 0; i < chunks; ++i)
        rows += std::string(65536, 'x') + "\n";
    EXPECT_TRUE(outcome.out == rows) << outcome.out.size() << " bytes";
}
