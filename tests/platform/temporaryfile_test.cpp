/*
 * Tests where temporary files go and how they are named and cleaned up. TemporaryFile::folder
 * picks the folder from TMPDIR, and openUnnamed opens a file that has no name in its folder.
 * TemporaryName makes files named as a prefix plus eight random lowercase letters or digits.
 * createHeldFile marks a file as held by the process that keeps it open. sweep and sweepFolder
 * remove only regular files of those names that nobody holds, which is what an interrupted run
 * leaves behind.
 */
#include "fakes/tempfolder.h"
#include "platform/scopedenvironment.h"
#include "platform/temporaryfile.h"
#include "platform/temporaryname.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

TEST(TemporaryFile, FolderIsAnAbsoluteTmpdirElseTmp)
{
    const struct
    {
        std::optional<std::string> tmpdir;
        std::string folder;
    } cases[] = {{"/var/tmp", "/var/tmp"}, {"/var/tmp//", "/var/tmp"}, {"/", "/"},
                 {"relative/tmp", "/tmp"}, {"", "/tmp"},            {std::nullopt, "/tmp"}};
    for (const auto &c : cases) {
        ScopedEnvironment environment;
        environment.set("TMPDIR", c.tmpdir);
        EXPECT_EQ(TemporaryFile::folder(), c.folder) << c.tmpdir.value_or("(unset)");
    }
}

TEST(TemporaryFile, AnUnnamedFileHoldsItsBytesAndLeavesNothingInItsFolder)
{
    TempFolder folder;
    const int fd = TemporaryFile::openUnnamed(folder.path());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::pwrite(fd, "bytes", 5, 0), 5);
    char back[5] = {};
    ASSERT_EQ(::pread(fd, back, 5, 0), 5);
    EXPECT_EQ(std::string(back, 5), "bytes");
    // The file can be written and read through its descriptor, yet the folder shows no entry for
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    ::close(fd);

    errno = 0;
    // A missing folder gives -1 and leaves errno from the failed open, here ENOENT.
    EXPECT_EQ(TemporaryFile::openUnnamed(folder.file("missing")), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(TemporaryName, EveryFileMadeGetsANewNameOfEightLettersOrDigits)
{
    TempFolder folder;
    const std::string prefix = folder.file(".out.new-");
    std::set<std::string> names;
    // 500 files with the same prefix must all get distinct names, each made only of the prefix and
    // eight lowercase letters or digits.
    for (int i = 0; i < 500; ++i) {
        std::string made;
        const int fd = TemporaryName::createFile(prefix, O_WRONLY | O_CLOEXEC, 0600, made);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        ASSERT_TRUE(std::regex_match(made.substr(prefix.size()), std::regex("[a-z0-9]{8}"))) << made;
        ASSERT_EQ(made.substr(0, prefix.size()), prefix);
        names.insert(made);
    }
    EXPECT_EQ(names.size(), 500u);
}

// What a sweep removes: files of the program's temporary names that no live process holds - what a run ended
// midway left - and nothing else.
TEST(TemporaryName, ASweepRemovesOnlyTheUnheldFilesOfItsNames)
{
    TempFolder folder;
    const std::string prefix = folder.file(".out.txt.new-");
    std::string held;
    const int holding = TemporaryName::createHeldFile(prefix, O_WRONLY | O_CLOEXEC, 0600, held);
    ASSERT_GE(holding, 0) << std::strerror(errno);
    std::string abandoned;
    const int ended = TemporaryName::createHeldFile(prefix, O_WRONLY | O_CLOEXEC, 0600, abandoned);
    ASSERT_GE(ended, 0) << std::strerror(errno);
    ::close(ended);
    folder.write(".out.txt.new-abcdefgh", "left by another run");
    folder.write(".other.txt.new-abcdefgh", "left by a run into another file");
    // Upper-case letters and nine characters do not fit the eight-character pattern, so these
    // files are kept.
    folder.write(".out.txt.new-ABCDEFGH", "not a name of ours");
    folder.write(".out.txt.new-abcdefghi", "not a name of ours");
    folder.write("out.txt", "the file itself");
    folder.write("target", "what a link leads to");
    // The link and the folder have names that fit the pattern but are not regular files, so no
    // sweep removes them.
    std::filesystem::create_symlink(folder.file("target"), folder.file(".out.txt.new-linklink"));
    folder.makeFolder(".out.txt.new-folder00");

    const auto names = [&folder] {
        std::set<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::string heldName = std::filesystem::path(held).filename().string();
    // sweep(prefix) removes the abandoned file and the unheld .out.txt.new-abcdefgh, keeps the
    // held one, and does not touch names with another prefix.
    TemporaryName::sweep(prefix);
    EXPECT_EQ(names(), (std::set<std::string>{heldName, ".other.txt.new-abcdefgh", ".out.txt.new-ABCDEFGH",
                                               ".out.txt.new-abcdefghi", "out.txt", "target",
                                               ".out.txt.new-linklink", ".out.txt.new-folder00"}));
    // sweepFolder matches any name in the folder with this infix, so it also removes the file that
    // was left for .other.txt.
    TemporaryName::sweepFolder(folder.path(), ".new-");
    EXPECT_EQ(names(), (std::set<std::string>{heldName, ".out.txt.new-ABCDEFGH", ".out.txt.new-abcdefghi", "out.txt",
                                               "target", ".out.txt.new-linklink", ".out.txt.new-folder00"}));
    // Once its writer lets go, the file is one an ended run left.
    ::close(holding);
    TemporaryName::sweep(prefix);
    EXPECT_EQ(names().count(heldName), 0u);
}
