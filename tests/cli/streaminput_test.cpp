#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = PickProcess::Outcome;

// Runs script under sh with $1 the tool's path and $TMPDIR set to temporary.
Outcome runScript(const TempFolder &, const std::string &script, const std::string &temporary)
{
    return PickProcess::runShell(script, {.environment = {"TMPDIR=" + temporary}});
}

bool isEmptyFolder(const std::string &folder)
{
    return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}

// Whether process has a file in folder open, named or not.
bool holdsAFileIn(pid_t process, const std::string &folder)
{
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", ignored)) {
        if (std::filesystem::read_symlink(entry.path(), ignored).string().rfind(folder + "/", 0) == 0)
            return true;
    }
    return false;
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
// $TMPDIR, where its endless first line went. The interrupt comes once the line has begun to go there.
TEST_F(StreamInputTest, AnEndlessDeviceRunsUntilInterrupted)
{
    for (const std::string mode : {"line-each", "line-all"}) {
        const std::unique_ptr<PickProcess> process =
            PickProcess::start({"-m", mode, "/dev/zero"}, {.environment = {"TMPDIR=" + temporary}});
        while (!holdsAFileIn(process->id(), temporary))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        process->sendSignal(SIGINT);
        const Outcome outcome = process->finish();
        EXPECT_EQ(outcome.signal, SIGINT) << mode << outcome.err;
        EXPECT_EQ(outcome.out, "") << mode;
        EXPECT_TRUE(isEmptyFolder(temporary)) << mode;
    }
}

// A stream cannot be cut short afterwards, so a word mode writes each chunk's word as soon as the chunk is read,
// while the writer is still there, instead of holding every word until the input ends; the output goes out a
// block (1 MiB) at a time. The stream stays open until the first block has come out.
TEST_F(StreamInputTest, AWordModeWritesEachChunksWordWhileTheStreamGoesOn)
{
    constexpr std::size_t chunks = 40;
    const std::unique_ptr<PickProcess> process = PickProcess::start(
        {"-m", "word-each", "-"},
        {.environment = {"TMPDIR=" + temporary}, .input = std::string(chunks * 65536, 'x'), .keepInputOpen = true});
    const bool runningWhenWritten =
        process->waitForOut([](const std::string &out) { return out.size() >= (1u << 20); });
    process->closeInput();
    const Outcome outcome = process->finish();
    EXPECT_TRUE(runningWhenWritten);
    std::string rows;
    for (std::size_t i = 0; i < chunks; ++i)
        rows += std::string(65536, 'x') + "\n";
    EXPECT_TRUE(outcome.out == rows) << outcome.out.size() << " bytes";
}
