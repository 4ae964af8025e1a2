#include "fakes/tempfolder.h"
#include "filelist/folderlisting.h"
#include "filelist/settledlistings.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Longer than the settling time of a file system with fine times.
constexpr auto SettlingWait = std::chrono::milliseconds(400);

class SettledListingsTest : public ::testing::Test
{
protected:
    void SetUp() override { SettledListings::clear(); }
    void TearDown() override { SettledListings::clear(); }

    // Keeps a listing no read could give, so that a listing handed out is known to be the kept one.
    bool keepMarker(const std::string &folder)
    {
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        struct stat info
        {
        };
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const bool keeps = ::fstat(descriptor, &info) == 0 && SettledListings::keepsListingsOn(descriptor) &&
                           info.st_mtim.tv_nsec != 0 && info.st_ctim.tv_nsec != 0;
        SettledListings::keep(folder, descriptor, info, now, {std::string("marker\0", 7), std::string(1, DT_REG)});
        ::close(descriptor);
        return keeps;
    }

    TempFolder temp;
};

struct Change
{
    const char *name;
    std::function<void(const std::string &folder)> apply;
};
} // namespace

TEST_F(SettledListingsTest, AKeptListingIsHandedOutOnceAndOnlyWhileTheFolderIsUnchanged)
{
    const std::vector<Change> changes = {
        {"unchanged", [](const std::string &) {}},
        {"file added", [](const std::string &folder) { std::fclose(std::fopen((folder + "new").c_str(), "w")); }},
        {"file removed", [](const std::string &folder) { fs::remove(folder + "a.txt"); }},
        {"file renamed", [](const std::string &folder) { fs::rename(folder + "a.txt", folder + "b.txt"); }},
        {"permissions changed", [](const std::string &folder) { ::chmod(folder.c_str(), 0700); }},
        {"folder replaced",
         [](const std::string &folder) {
             fs::rename(folder, folder.substr(0, folder.size() - 1) + ".old");
             fs::create_directory(folder);
         }},
    };
    for (const Change &change : changes)
        temp.write(std::string(change.name) + "/a.txt", "a");
    std::this_thread::sleep_for(SettlingWait);

    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        const std::string folder = temp.file(change.name) + "/";
        if (!keepMarker(folder))
            GTEST_SKIP() << "the temporary folder's file system keeps no listings";
        change.apply(folder);
        const std::optional<SettledListings::Listing> taken = SettledListings::take(folder);
        if (std::string(change.name) == "unchanged") {
            ASSERT_TRUE(taken.has_value());
            EXPECT_EQ(taken->names, std::string("marker\0", 7));
            EXPECT_FALSE(SettledListings::take(folder).has_value()); // taken once
        } else {
            EXPECT_FALSE(taken.has_value());
        }
    }
}

TEST_F(SettledListingsTest, AFolderChangedJustBeforeItWasReadIsNotKept)
{
    const std::string folder = temp.makeFolder("fresh") + "/";
    keepMarker(folder);
    EXPECT_FALSE(SettledListings::take(folder).has_value());
}

TEST_F(SettledListingsTest, TheListingOfASettledFolderShowsWhatChangedSinceTheWalkReadIt)
{
    temp.write("tree/b.txt", "b");
    temp.write("tree/a.txt", "a");
    temp.makeFolder("tree/sub");
    std::this_thread::sleep_for(SettlingWait);
    const std::string folder = temp.file("tree") + "/";
    const auto names = [](const std::vector<FolderListing::Entry> &entries) {
        std::vector<std::string> listed;
        for (const FolderListing::Entry &entry : entries)
            listed.push_back(entry.name);
        return listed;
    };

    EXPECT_EQ(names(FolderListing::read(folder, true)), std::vector<std::string>{"sub"});
    EXPECT_EQ(names(FolderListing::read(folder)), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));

    FolderListing::read(folder, true);
    temp.write("tree/C.txt", "c");
    fs::remove(temp.file("tree/a.txt"));
    EXPECT_EQ(names(FolderListing::read(folder)), (std::vector<std::string>{"b.txt", "C.txt", "sub"}));
}
