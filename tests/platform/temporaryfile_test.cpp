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
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    ::close(fd);

    errno = 0;
    EXPECT_EQ(TemporaryFile::openUnnamed(folder.file("missing")), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(TemporaryName, EveryFileMadeGetsANewNameOfEightLettersOrDigits)
{
    TempFolder folder;
    const std::string prefix = folder.file(".out.new-");
    std::set<std::string> names;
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
