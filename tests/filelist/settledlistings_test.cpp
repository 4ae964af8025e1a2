/*
 * Tests two things. SettledListings keeps a folder's listing with the folder's stat data and the
 * time its read began, and take hands it out once, only if the folder has not changed since and
 * had settled before the read. FolderListing::read lists a folder's entries, either all of them or
 * only its subfolders. The helpers wait on the real clock until folders have settled. A marker
 * listing that no real read could give proves that a listing handed out is the kept one.
 */
#include "fakes/tempfolder.h"
#include "filelist/folderlisting.h"
#include "filelist/settledlistings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Longer than the settling time of a file system with fine times.
constexpr std::int64_t SettlingNanoseconds = 400'000'000;

// Joins seconds and nanoseconds into one signed count, so 1 s and 500'000'000 ns become
// 1'500'000'000.
std::int64_t nanoseconds(const timespec &time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The latest change of folder's times, as the file system stamped them.
std::int64_t lastChanged(const std::string &folder)
{
    struct stat info
    {
    };
    // A failed stat is reported, but the zeroed times are still returned.
    EXPECT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    // The later of the modification and status-change times, since a permission change moves only
    // the status-change time.
    return std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
}

// Waits until the wall clock lies the settling time past the last change of each folder: however long the machine
// takes, the folders are settled afterwards, never before.
void waitUntilSettled(const std::vector<std::string> &folders)
{
    for (const std::string &folder : folders) {
        // Sleeps for the remaining gap and checks again until the real clock has reached the
        // folder's settled time.
        const std::int64_t settled = lastChanged(folder) + SettlingNanoseconds;
        for (;;) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            if (nanoseconds(now) >= settled)
                break;
            std::this_thread::sleep_for(std::chrono::nanoseconds(settled - nanoseconds(now)));
        }
    }
}

class SettledListingsTest : public ::testing::Test
{
protected:
    // Kept listings are shared across tests, so each test starts and ends with none kept.
    void SetUp() override { SettledListings::clear(); }
    void TearDown() override { SettledListings::clear(); }

    // Keeps a listing no read could give, so that a listing handed out is known to be the kept one. Its reading
    // began at started, the wall clock's time unless given.
    bool keepMarker(const std::string &folder, std::optional<timespec> started = std::nullopt)
    {
        // O_DIRECTORY makes the open fail for anything but a folder.
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        struct stat info
        {
        };
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        if (started)
            now = *started;
        // True only if listings can be kept on this descriptor and both folder times carry a
        // nonzero nanosecond part. The marker is kept in every case, and callers skip the test on
        // false.
        const bool keeps = ::fstat(descriptor, &info) == 0 && SettledListings::keepsListingsOn(descriptor) &&
                           info.st_mtim.tv_nsec != 0 && info.st_ctim.tv_nsec != 0;
        // The marker's names are the 7 bytes "marker\0" and its types a single DT_REG byte, a
        // listing no folder read gives.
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
    // Each change is applied after the marker is kept. Every change but "unchanged" must make take
    // return nothing, including a new folder created at the same path.
    const std::vector<Change> changes = {
        {"unchanged", [](const std::string &) {}},
        {"file added", [](const std::string &folder) { std::fclose(std::fopen((folder + "new").c_str(), "w")); }},
        {"file removed", [](const std::string &folder) { fs::remove(folder + "a.txt"); }},
        {"file renamed", [](const std::string &folder) { fs::rename(folder + "a.txt", folder + "b.txt"); }},
        {"permissions changed", [](const std::string &folder) { ::chmod(folder.c_str(), 0700); }},
        {"folder replaced",
         [](const std::string &folder) {
             // Drops the trailing '/' and moves the folder to a sibling ending in ".old", so the
             // folder then created at the path is a different one.
             fs::rename(folder, folder.substr(0, folder.size() - 1) + ".old");
             fs::create_directory(folder);
         }},
    };
    std::vector<std::string> folders;
    for (const Change &change : changes) {
        temp.write(std::string(change.name) + "/a.txt", "a");
        folders.push_back(temp.file(change.name));
    }
    // One wait covers every folder, so each one is settled before its marker is kept.
    waitUntilSettled(folders);

    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        const std::string folder = temp.file(change.name) + "/";
        // Skips the test when the file system cannot keep listings or does not stamp nanosecond
        // times.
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
    // Read the very moment it changed, whatever the time the test reaches this line.
    const std::string folder = temp.makeFolder("fresh") + "/";
    const std::int64_t changed = lastChanged(folder);
    // The read is said to begin at the very instant of the last change, so the folder was not
    // settled and take must return nothing.
    keepMarker(folder, timespec{time_t(changed / 1'000'000'000), long(changed % 1'000'000'000)});
    EXPECT_FALSE(SettledListings::take(folder).has_value());
}

TEST_F(SettledListingsTest, TheListingOfASettledFolderShowsWhatChangedSinceTheWalkReadIt)
{
    temp.write("tree/b.txt", "b");
    temp.write("tree/a.txt", "a");
    temp.makeFolder("tree/sub");
    waitUntilSettled({temp.file("tree")});
    const std::string folder = temp.file("tree") + "/";
    const auto names = [](const std::vector<FolderListing::Entry> &entries) {
        std::vector<std::string> listed;
        for (const FolderListing::Entry &entry : entries)
            listed.push_back(entry.name);
        return listed;
    };

    // With true, only subfolders are listed. Without it, all entries are listed, ordered
    // regardless of letter case.
    EXPECT_EQ(names(FolderListing::read(folder, true)), std::vector<std::string>{"sub"});
    EXPECT_EQ(names(FolderListing::read(folder)), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));

    // This read comes after settling, so its listing may be kept. The next read must still show
    // the later changes, with "C.txt" between "b.txt" and "sub" regardless of case.
    FolderListing::read(folder, true);
    temp.write("tree/C.txt", "c");
    fs::remove(temp.file("tree/a.txt"));
    EXPECT_EQ(names(FolderListing::read(folder)), (std::vector<std::string>{"b.txt", "C.txt", "sub"}));
}
