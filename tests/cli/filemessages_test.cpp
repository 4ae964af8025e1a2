#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Outcome = PickProcess::Outcome;

Outcome pick(const TempFolder &, const std::vector<std::string> &arguments)
{
    return PickProcess::run(arguments);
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
