/*
 * Checks --list over --folder and --dropped paths. The program prints the path of each file it
 * finds, one per line, in a set order. A folder it cannot open is named with the system's reason,
 * and the walk continues, ending with exit 1. A second fixture builds a tree with permissions
 * taken away and skips when run as the superuser.
 */
#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = PickProcess::Outcome;

// The TempFolder parameter is unused, and the run gets the default setup.
Outcome pick(const TempFolder &, const std::vector<std::string> &arguments)
{
    return PickProcess::run(arguments);
}

class FolderIntakeTest : public ::testing::Test
{
protected:
    // Expected output: each relative name as a full path under tree, one per line.
    std::string lines(const std::vector<std::string> &relative) const
    {
        std::string text;
        for (const std::string &name : relative)
            text += tree.file(name) + "\n";
        return text;
    }

    TempFolder scratch;
    TempFolder tree;
};

class UnprivilegedFolderIntakeTest : public FolderIntakeTest
{
protected:
    // Inside tree, locked gets mode 0 and can be neither read nor searched. noentry gets 0400: its
    // names can be read, but nothing inside can be opened.
    void SetUp() override
    {
        // The superuser ignores these modes, so the failures would not occur.
        if (::geteuid() == 0)
            GTEST_SKIP() << "permissions do not bind the superuser";
        tree.write("a.txt", "a");
        tree.write("sub/b.txt", "b");
        tree.write("sub/locked/c.txt", "c");
        tree.write("sub/noentry/d.txt", "d");
        ::chmod(tree.file("sub/locked").c_str(), 0);
        ::chmod(tree.file("sub/noentry").c_str(), 0400);
    }
};

} // namespace

TEST_F(FolderIntakeTest, NamesAMissingFolderOrAFileGivenAsOneAndGoesOn)
{
    tree.write("file.txt", "x");
    tree.write("good/one.txt", "1");
    struct Case
    {
        const char *name;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"missing folder", tree.file("nosuchdir"), "No such file or directory"},
        {"file given as a folder", tree.file("file.txt"), "Not a directory"},
    };
    for (const Case &c : cases) {
        // The bad --folder comes first, and the good folder after it must still be listed.
        const Outcome outcome = pick(scratch, {"--list", "--folder", c.path, "--folder", tree.file("good")});
        EXPECT_EQ(outcome.exitCode, 1) << c.name;
        EXPECT_EQ(outcome.err, "kestrand-pick: " + c.path + ": " + c.reason + "\n") << c.name;
        EXPECT_EQ(outcome.out, lines({"good/one.txt"})) << c.name;
    }
}

TEST_F(FolderIntakeTest, ListsNamesInAnyScriptInSortedOrder)
{
    // Breadth-first: the folder's own files, then each subfolder's, each folder in sorted order.
    const std::vector<std::string> expected = {"B.txt",
                                               "b.txt",
                                               "caf\xC3\xA9.txt",
                                               "zeta.txt",
                                               "en\xE2\x80\x93"
                                               "dash/x.txt",
                                               "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1/x.txt",
                                               "\xD0\x9A\xD0\xB8\xD1\x82/x.txt",
                                               "\xE6\x97\xA5\xE6\x9C\xAC/x.txt"};
    // Files are written in a shuffled order, so a sorted listing cannot come from creation order.
    for (const size_t i : {4, 7, 2, 0, 6, 1, 5, 3})
        tree.write(expected[i], "x");

    const Outcome outcome = pick(scratch, {"--list", "--folder", tree.path()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, lines(expected));
    EXPECT_EQ(outcome.err, "");
}

TEST_F(UnprivilegedFolderIntakeTest, NamesEachFolderItCannotListAndListsTheRest)
{
    const Outcome outcome = pick(scratch, {"--list", "--folder", tree.path()});
    EXPECT_EQ(outcome.exitCode, 1);
    // Only files in folders that could be opened are listed.
    EXPECT_EQ(outcome.out, lines({"a.txt", "sub/b.txt"}));
    // locked and noentry are each named once, in sorted order.
    EXPECT_EQ(outcome.err, "kestrand-pick: " + tree.file("sub/locked") +
                               ": Permission denied\n"
                               "kestrand-pick: " +
                               tree.file("sub/noentry") + ": Permission denied\n");
}

TEST_F(UnprivilegedFolderIntakeTest, NamesADroppedFolderItCannotListAndGoesOn)
{
    const Outcome outcome =
        pick(scratch, {"--list", "--dropped", tree.file("sub/locked"), "--dropped", tree.file("a.txt")});
    EXPECT_EQ(outcome.exitCode, 1);
    // A --dropped file is listed directly, while the --dropped folder that cannot be opened is
    // named.
    EXPECT_EQ(outcome.out, lines({"a.txt"}));
    EXPECT_EQ(outcome.err, "kestrand-pick: " + tree.file("sub/locked") + ": Permission denied\n");
}

TEST_F(UnprivilegedFolderIntakeTest, NamesAFolderGivenThatMayBeReadButNotSearched)
{
    const Outcome outcome =
        pick(scratch, {"--list", "--folder", tree.file("sub/noentry"), "--dropped", tree.file("sub/noentry")});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    const std::string line = "kestrand-pick: " + tree.file("sub/noentry") + ": Permission denied\n";
    // The same folder given once as --folder and once as --dropped is named once for each.
    EXPECT_EQ(outcome.err, line + line);
}
