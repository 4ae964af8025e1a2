#include "fakes/tempfolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Outcome
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The tool's path; the unprivileged run hands in a copy that its user can reach.
std::string pickPath()
{
    const char *given = std::getenv("KESTRAND_PICK");
    return given && *given ? given : KESTRAND_PICK_PATH;
}

Outcome pick(const TempFolder &scratch, std::vector<std::string> arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, scratch.file("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, scratch.file("stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = pickPath();
    std::vector<char *> argv{program.data()};
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    Outcome outcome;
    if (::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = TempFolder::read(scratch.file("stdout"));
        outcome.err = TempFolder::read(scratch.file("stderr"));
    }
    posix_spawn_file_actions_destroy(&actions);
    return outcome;
}

struct MessageCase
{
    const char *name;
    std::string path;
    std::string message; // what follows "kestrand-pick: "
};

void expectMessages(const TempFolder &scratch, const std::string &readable, const std::vector<MessageCase> &cases)
{
    for (const MessageCase &c : cases) {
        const Outcome outcome = pick(scratch, {c.path, readable});
        EXPECT_EQ(outcome.exitCode, 1) << c.name;
        EXPECT_EQ(outcome.out, "kept\n") << c.name << ": the readable file still gives its row";
        EXPECT_EQ(outcome.err, "kestrand-pick: " + c.message + "\n") << c.name;
    }
}

} // namespace

// A file that cannot be read is named as head and grep name it: NAME: REASON, in the system's wording, with
// stray bytes of the name spelled out.
TEST(FileMessages, NameAFileThatCannotBeReadWithTheSystemsReason)
{
    TempFolder scratch;
    TempFolder inputs;
    const std::string readable = inputs.write("kept.txt", "kept\n");
    inputs.makeFolder("folder");
    expectMessages(scratch, readable,
                   {{"missing file", inputs.file("none.txt"), inputs.file("none.txt") + ": No such file or directory"},
                    {"missing folder on the way", inputs.file("gone/none.txt"),
                     inputs.file("gone/none.txt") + ": No such file or directory"},
                    {"a file as a folder", readable + "/x", readable + "/x: Not a directory"},
                    {"a folder", inputs.file("folder"), inputs.file("folder") + ": Is a directory"},
                    {"stray byte in the name", inputs.file("bad\xff.txt"),
                     inputs.file("bad\\xff.txt") + ": No such file or directory"}});
}

TEST(UnprivilegedFileMessages, NameAFileThatMayNotBeRead)
{
    TempFolder scratch;
    TempFolder inputs;
    const std::string readable = inputs.write("kept.txt", "kept\n");
    const std::string locked = inputs.write("locked.txt", "secret\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    expectMessages(scratch, readable, {{"no read permission", locked, locked + ": Permission denied"}});
}
