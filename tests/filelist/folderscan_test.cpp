/*
 * Tests FolderScan. listSubfolders grows a list of folder paths in place, breadth-first, appending
 * each entered folder's subfolders with a trailing slash in case-blind sorted order and pumping
 * events as it goes. It drops folders that vanish or cannot be read, skips unsafe names with their
 * subtrees, enters no folder twice, and does not expand over-long paths. listFolderFiles returns
 * the sorted names of matching files, isExistingFile and isFolder tell the two apart, and
 * browseForFolder asks the chooser.
 */
#include "core/failure.h"
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "filelist/folderscan.h"
#include "platform/messageboxerrorreport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

const char *const WalkLocation = "in DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 ";

std::vector<std::string> sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

class FolderWalkTest : public ::testing::Test
{
protected:
    // The list is both input and output: it starts with the folder plus a separator, and recurse
    // false lists only that folder's own subfolders.
    std::vector<std::string> walkFrom(const std::string &folder, bool recurse = true)
    {
        std::vector<std::string> walk{folder + "/"};
        scan.listSubfolders(walk, recurse);
        return walk;
    }

    TempFolder temp;
    FakeServices fakes;
    MessageBoxErrorReport report{fakes.messages};
    FolderScan scan{fakes.services, report, WalkLocation};
};
} // namespace

TEST_F(FolderWalkTest, ListsTheTreeBreadthFirstInListingOrder)
{
    // b is made before a, yet a comes first, so the order is sorted rather than the order of
    // creation.
    temp.makeFolder("b/y");
    temp.makeFolder("a/x");
    const std::string root = temp.path() + "/";

    EXPECT_EQ(walkFrom(temp.path()),
              (std::vector<std::string>{root, root + "a/", root + "b/", root + "a/x/", root + "b/y/"}));
    // Once per folder entered (5), per subfolder read (4), per gathered folder kept, at each level (2 + 4).
    EXPECT_EQ(fakes.pump.passes, 15);
    // Without recursion, the subfolders x and y are never read.
    EXPECT_EQ(walkFrom(temp.path(), false), (std::vector<std::string>{root, root + "a/", root + "b/"}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(FolderWalkTest, TakesEachFoldersSubfoldersInSortedOrderWhateverTheFileSystemsOrder)
{
    // Made in a scrambled order, in mixed letter case: the file system's own order (hash or creation order)
    // differs from the sorted one.
    const auto name = [](int number) { return (number % 3 == 0 ? "Dir" : "dir") + std::to_string(100 + number); };
    // Names whose number divides by 3 start with a capital, so a case-blind sort gives Dir100,
    // dir101, dir102, Dir103 in number order. Since 7 and 40 share no factor, i * 7 % 40 makes
    // each of the 40 folders exactly once, in scrambled order.
    std::vector<std::string> expected{temp.path() + "/"};
    for (int number = 0; number < 40; ++number)
        expected.push_back(temp.path() + "/" + name(number) + "/");
    for (int i = 0; i < 40; ++i)
        temp.makeFolder(name(i * 7 % 40));

    EXPECT_EQ(walkFrom(temp.path()), expected);
}

TEST_F(FolderWalkTest, WalksNamesInAnyScriptAndSkipsUnsafeOnesWithTheirWholeSubtree)
{
    struct Case
    {
        const char *name;
        std::string folder;
        bool walked;
    };
    // Well-formed UTF-8 in any script is walked, as is a dot-folder. Control characters, '?', DEL,
    // C1 controls, malformed bytes and over-long encodings are skipped together with their inner
    // folder.
    const Case cases[] = {
        {"e with acute accent", "caf\xC3\xA9", true},
        {"en dash",
         "en\xE2\x80\x93"
         "dash",
         true},
        {"Greek", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", true},
        {"Cyrillic", "\xD0\x9A\xD0\xB8\xD1\x82", true},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},
        {"dot-folder, hidden but walked", ".dotfolder", true},
        {"control character", "bell\x07", false},
        {"question mark", "what?", false},
        {"DEL", "del\x7F", false},
        {"C1 control", "next\xC2\x85line", false},
        {"bytes that are not UTF-8", "broken\xFF", false},
        {"over-long spelling of a slash", "over\xC0\xAFlong", false},
    };
    for (const Case &c : cases)
        temp.makeFolder(c.folder + "/inner");
    const std::vector<std::string> walked = walkFrom(temp.path());

    for (const Case &c : cases) {
        const std::string folder = temp.path() + "/" + c.folder + "/";
        EXPECT_EQ(std::count(walked.begin(), walked.end(), folder), c.walked ? 1 : 0) << c.name;
        EXPECT_EQ(std::count(walked.begin(), walked.end(), folder + "inner/"), c.walked ? 1 : 0) << c.name;
    }
    // The root plus the six walked names, each with its inner folder, gives 1 + 12 = 13.
    EXPECT_EQ(walked.size(), 13u);
}

TEST_F(FolderWalkTest, AnOverLongFolderStaysListedButIsNotExpanded)
{
    // Three levels of 100 characters push the deepest folder past 260 characters, while two levels
    // stay below it. The asserts make sure the temporary folder's own path keeps that true.
    const std::string level1(100, 'a');
    const std::string level2(100, 'b');
    const std::string level3(100, 'c');
    temp.makeFolder(level1 + "/" + level2 + "/" + level3 + "/d");
    const std::string root = temp.path() + "/";
    const std::string longFolder = root + level1 + "/" + level2 + "/" + level3 + "/";
    ASSERT_GE(longFolder.size(), 260u);
    ASSERT_LT((root + level1 + "/" + level2 + "/").size(), 260u);

    EXPECT_EQ(walkFrom(temp.path()),
              (std::vector<std::string>{root, root + level1 + "/", root + level1 + "/" + level2 + "/", longFolder}));
}

TEST_F(FolderWalkTest, TheLongPathRuleCountsCharactersNotBytes)
{
    // 90 Greek letters take 180 bytes: two such levels are over 260 bytes but well under 260 characters.
    std::string alpha;
    // Because length is counted in characters, the deep folder is expanded and its d subfolder
    // appears.
    std::string beta;
    for (int i = 0; i < 90; ++i) {
        alpha += "\xCE\xB1";
        beta += "\xCE\xB2";
    }
    temp.makeFolder(alpha + "/" + beta + "/d");
    const std::string root = temp.path() + "/";
    const std::string deep = root + alpha + "/" + beta + "/";
    ASSERT_GE(deep.size(), 260u);

    EXPECT_EQ(walkFrom(temp.path()), (std::vector<std::string>{root, root + alpha + "/", deep, deep + "d/"}));
}

TEST_F(FolderWalkTest, EntersEveryFolderOnceThoughLinksLeadBackUpTheTree)
{
    temp.makeFolder("a");
    temp.makeFolder("b");
    fs::create_directory_symlink("..", temp.file("a/up"));
    fs::create_directory_symlink(temp.path(), temp.file("a/root"));
    fs::create_directory_symlink("../b", temp.file("a/sibling"));
    fs::create_directory_symlink(".", temp.file("b/itself"));
    const std::string root = temp.path() + "/";

    // The links to the parent, the root, a sibling and the folder itself all lead to folders
    // already entered, so no link path is listed.
    EXPECT_EQ(sorted(walkFrom(temp.path())), sorted({root, root + "a/", root + "b/"}));
}

TEST_F(FolderWalkTest, ALinkToAFolderOutsideTheTreeIsWalked)
{
    TempFolder elsewhere;
    elsewhere.makeFolder("deep");
    fs::create_directory_symlink(elsewhere.path(), temp.file("link"));
    const std::string root = temp.path() + "/";

    // A link to a folder not yet entered is walked under the link's own name.
    EXPECT_EQ(walkFrom(temp.path()), (std::vector<std::string>{root, root + "link/", root + "link/deep/"}));
}

TEST_F(FolderWalkTest, AStartingFolderThatVanishesBeforeItsListingLeavesTheWalkQuietly)
{
    const std::string start = temp.makeFolder("start");
    temp.makeFolder("start/a");
    // The first pass comes after the folder was looked up and before its subfolders are read.
    fakes.pump.actions[1] = [&] { fs::rename(start, temp.file("moved")); };

    // The vanished starting folder is removed from the list, which leaves the list empty, and no
    // message is shown.
    EXPECT_TRUE(walkFrom(start).empty());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(FolderWalkTest, ASubfolderThatVanishesIsRemovedAndTheRestIsWalked)
{
    temp.makeFolder("a/x");
    temp.makeFolder("b/y");
    // Passes: the root entered (1), a and b read (2, 3), a entered (4), its subfolder read (5), b entered (6).
    fakes.pump.actions[6] = [&] { fs::rename(temp.file("b"), temp.file("gone")); };
    const std::string root = temp.path() + "/";

    // Folder b is removed from the list, while a and its subtree stay.
    EXPECT_EQ(walkFrom(temp.path()), (std::vector<std::string>{root, root + "a/", root + "a/x/"}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// Permissions bind only a user without the superuser's rights; these run as one.
class FolderWalkUnprivilegedTest : public FolderWalkTest
{
};

// An unreadable starting folder empties the walk, and an unreadable subfolder is removed while its
// parent stays.
TEST_F(FolderWalkUnprivilegedTest, AFolderWithoutPermissionIsRemovedFromTheWalk)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string start = temp.makeFolder("start");
    temp.makeFolder("start/a");
    temp.makeFolder("open/locked/inner");
    ::chmod(start.c_str(), 0);
    ::chmod(temp.file("open/locked").c_str(), 0);

    EXPECT_TRUE(walkFrom(start).empty());
    EXPECT_EQ(walkFrom(temp.file("open")), (std::vector<std::string>{temp.file("open/")}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(FolderWalkTest, EntriesThatAreNoFolderStayButAreNotExpanded)
{
    const std::string file = temp.write("plain.txt", "x");
    std::vector<std::string> walk{file, temp.file("missing/")};
    // Entries that are not existing folders are never entered, so nothing is appended and no event
    // pass runs.
    scan.listSubfolders(walk, true);
    EXPECT_EQ(walk, (std::vector<std::string>{file, temp.file("missing/")}));
    EXPECT_EQ(fakes.pump.passes, 0);
}

TEST(FolderScan, ListsFilesOnlyWithIndexZeroUnused)
{
    TempFolder temp;
    temp.write("a.txt", "1");
    temp.write("README", "2");
    temp.write(".hidden", "3");
    temp.write("sub/inside.txt", "4");
    fs::create_directory_symlink(temp.file("sub"), temp.file("folderlink"));
    fs::create_symlink(temp.file("a.txt"), temp.file("filelink.txt"));
    fs::create_symlink(temp.file("nowhere"), temp.file("dangling.txt"));
    ::mkfifo(temp.file("pipe.txt").c_str(), 0600);

    // Only names are returned, not paths. A hidden file and a link to a file count, and "*.*"
    // matches README without a dot. Subfolders, folder links, dangling links and pipes are left
    // out.
    const std::vector<std::string> names = FolderScan::listFolderFiles(temp.path(), "*.*");
    EXPECT_EQ(sorted(names), sorted({"a.txt", "README", ".hidden", "filelink.txt"}));
    // The trailing separator is optional.
    EXPECT_EQ(FolderScan::listFolderFiles(temp.path() + "/", "*.TXT").size(), 2u);
}

TEST(FolderScan, NoMatchingFilesGiveNoNames)
{
    TempFolder temp;
    temp.write("a.doc", "1");
    temp.makeFolder("b.txt");
    const std::vector<std::string> none;
    // A folder named b.txt is not matched, and a missing folder gives an empty result rather than
    // an error.
    EXPECT_EQ(FolderScan::listFolderFiles(temp.path(), "*.txt"), none);
    EXPECT_EQ(FolderScan::listFolderFiles(temp.file("missing"), "*.*"), none);
}

TEST(FolderScan, TellsFilesFromFolders)
{
    TempFolder temp;
    const std::string file = temp.write("f.txt", "x");
    EXPECT_TRUE(FolderScan::isExistingFile(file));
    EXPECT_FALSE(FolderScan::isExistingFile(temp.path()));
    EXPECT_FALSE(FolderScan::isExistingFile(temp.file("missing.txt")));
    EXPECT_TRUE(FolderScan::isFolder(temp.path() + "/"));
    EXPECT_FALSE(FolderScan::isFolder(file));
    // An empty path is not a folder.
    EXPECT_FALSE(FolderScan::isFolder(""));
}

TEST(FolderScan, ListsFilesInSortedOrderLetterCaseIgnoredBytesBreakingTies)
{
    TempFolder temp;
    // The order names sort in, folded to capitals: '_' comes after the letters, as on Windows, and an accented
    // capital after Z; names that differ only in letter case keep the order of their bytes.
    const std::vector<std::string> expected = {"a.txt",
                                               "B.txt",
                                               "b.txt",
                                               "eclair.txt",
                                               "FILE1",
                                               "file10",
                                               "file9",
                                               "Zeta.txt",
                                               "_x.txt",
                                               "\xC3\x89"
                                               "clair.txt",
                                               "\xC3\xA9"
                                               "clair.txt"};
    // The indices are a permutation of 0 to 10, so each expected name is written once, in
    // scrambled order.
    for (const size_t i : {6, 3, 10, 0, 8, 2, 5, 9, 1, 7, 4})
        temp.write(expected[i], "x");

    const std::vector<std::string> names = FolderScan::listFolderFiles(temp.path(), "*.*");
    EXPECT_EQ(names, expected);
}

TEST(FolderScan, ListsTheFilesOfABigFolderInSortedOrder)
{
    TempFolder temp;
    // 200 names in mixed letter case, made in a scrambled order, so that the file system's own order (hash
    // order on most file systems) is not the sorted one.
    const auto name = [](int number) { return (number % 2 ? "File" : "file") + std::to_string(1000 + number); };
    // Odd numbers get "File", so case-blind sorting yields file1000, File1001 and so on in number
    // order. Since 67 and 200 share no factor, i * 67 % 200 writes each of the 200 names exactly
    // once.
    std::vector<std::string> expected;
    for (int number = 0; number < 200; ++number)
        expected.push_back(name(number));
    for (int i = 0; i < 200; ++i)
        temp.write(name(i * 67 % 200), "x");

    EXPECT_EQ(FolderScan::listFolderFiles(temp.path(), "*"), expected);
}

TEST(UnprivilegedFolderScan, AFolderThatMayBeReadButNotSearchedHasNoFilesToList)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempFolder temp;
    temp.write("top.txt", "1");
    temp.write("noentry/a.txt", "2");
    temp.write("noentry/sub/b.txt", "3");
    ::chmod(temp.file("noentry").c_str(), 0400);
    FakeServices fakes;
    MessageBoxErrorReport report(fakes.messages);
    FolderScan scan(fakes.services, report, WalkLocation);

    std::vector<std::string> walk{temp.path() + "/"};
    scan.listSubfolders(walk, true);
    // The walk drops the folder that can be read but not searched, without a message, while
    // listing files in it throws a Failure.
    EXPECT_EQ(walk, (std::vector<std::string>{temp.path() + "/"}));
    EXPECT_TRUE(fakes.messages.shown.empty());
    try {
        FolderScan::listFolderFiles(temp.file("noentry"), "*.*");
        // Reached only if no Failure was thrown; the failure is then recorded and the test
        // continues.
        ADD_FAILURE() << "the names of a folder that cannot be searched were listed";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.number(), Failure::PermissionDenied);
        EXPECT_EQ(failure.description(),
                  "Cannot open the files of folder " + temp.file("noentry") + ": Permission denied");
    }
}

TEST(FolderScan, BrowsesFromTheStartFolder)
{
    FakeServices fakes;
    MessageBoxErrorReport report(fakes.messages);
    FolderScan scan(fakes.services, report, WalkLocation);
    // Scripted results are handed out in order: the first browse gets a folder and the second gets
    // an empty, cancelled answer.
    fakes.folderChooser.results = {"/home/user/docs", ""};

    EXPECT_EQ(scan.browseForFolder("Please select folder:", "/home/user"), "/home/user/docs");
    EXPECT_EQ(scan.browseForFolder("Please select folder:", ""), "");
    EXPECT_EQ(fakes.folderChooser.startFolders, (std::vector<std::string>{"/home/user", ""}));
    // Browsing passes the start folder to the chooser but does not change startFolder().
    EXPECT_EQ(scan.startFolder(), "");
}
