#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "filelist/folderscan.h"
#include "shell/errorreport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Subfolder names of folder in the order the file system lists them, which is the walk's order too.
std::vector<std::string> subfoldersInListingOrder(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    }
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

class FolderWalkTest : public ::testing::Test
{
protected:
    std::vector<std::string> walkFrom(const std::string &folder, bool recurse = true)
    {
        std::vector<std::string> walk{folder + "/"};
        scan.getSubDirectories2016(walk, recurse);
        return walk;
    }

    TempFolder temp;
    FakeServices fakes;
    ErrorReport report{fakes.messages};
    FolderScan scan{fakes.services, report};
};
} // namespace

TEST_F(FolderWalkTest, ListsTheTreeBreadthFirstInTheFileSystemsOrder)
{
    temp.makeFolder("a/x");
    temp.makeFolder("b/y");
    const std::string root = temp.path() + "/";
    std::vector<std::string> expected{root};
    std::vector<std::string> deeper;
    for (const std::string &name : subfoldersInListingOrder(temp.path())) {
        expected.push_back(root + name + "/");
        for (const std::string &child : subfoldersInListingOrder(root + name))
            deeper.push_back(root + name + "/" + child + "/");
    }
    expected.insert(expected.end(), deeper.begin(), deeper.end());

    EXPECT_EQ(walkFrom(temp.path()), expected);
    // Once per folder entered (5), per subfolder read (4), per gathered folder kept, at each level (2 + 4).
    EXPECT_EQ(fakes.pump.passes, 15);
    EXPECT_EQ(sorted(walkFrom(temp.path(), false)), sorted({root, root + "a/", root + "b/"}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(FolderWalkTest, SkipsUnsafeNamesWithTheirWholeSubtree)
{
    // Walked: e with acute accent is 233; a dot-folder is hidden (18), which the walk does not mind.
    temp.makeFolder("caf\xC3\xA9/inner");
    temp.makeFolder(".dotfolder");
    // Skipped: an en dash is 150, Cyrillic is outside the code page, '?', a control character, and bytes that
    // are not valid in the file-name encoding.
    temp.makeFolder("en\u2013dash/below");
    temp.makeFolder("\u041A\u0438\u0442");
    temp.makeFolder("what?/below");
    temp.makeFolder("bell\x07");
    temp.makeFolder("broken\xFF");
    const std::string root = temp.path() + "/";

    EXPECT_EQ(sorted(walkFrom(temp.path())),
              sorted({root, root + "caf\xC3\xA9/", root + "caf\xC3\xA9/inner/", root + ".dotfolder/"}));
}

TEST_F(FolderWalkTest, AnOverLongFolderStaysListedButIsNotExpanded)
{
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

TEST_F(FolderWalkTest, EntersEveryFolderOnceThoughLinksLeadBackUpTheTree)
{
    temp.makeFolder("a");
    temp.makeFolder("b");
    fs::create_directory_symlink("..", temp.file("a/up"));
    fs::create_directory_symlink(temp.path(), temp.file("a/root"));
    fs::create_directory_symlink("../b", temp.file("a/sibling"));
    fs::create_directory_symlink(".", temp.file("b/itself"));
    const std::string root = temp.path() + "/";

    EXPECT_EQ(sorted(walkFrom(temp.path())), sorted({root, root + "a/", root + "b/"}));
}

TEST_F(FolderWalkTest, ALinkToAFolderOutsideTheTreeIsWalked)
{
    TempFolder elsewhere;
    elsewhere.makeFolder("deep");
    fs::create_directory_symlink(elsewhere.path(), temp.file("link"));
    const std::string root = temp.path() + "/";

    EXPECT_EQ(walkFrom(temp.path()), (std::vector<std::string>{root, root + "link/", root + "link/deep/"}));
}

TEST_F(FolderWalkTest, AStartingFolderThatVanishesBeforeItsListingLeavesTheWalkQuietly)
{
    const std::string start = temp.makeFolder("start");
    temp.makeFolder("start/a");
    // The first pass comes after the folder was looked up and before its subfolders are read.
    fakes.pump.actions[1] = [&] { fs::rename(start, temp.file("moved")); };

    EXPECT_TRUE(walkFrom(start).empty());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(FolderWalkTest, ASubfolderThatVanishesIsRemovedAndTheRestIsWalked)
{
    temp.makeFolder("a/x");
    temp.makeFolder("b/y");
    const std::vector<std::string> order = subfoldersInListingOrder(temp.path());
    const auto positionOfB = std::find(order.begin(), order.end(), "b") - order.begin();
    // Passes: the root entered (1), a and b read (2, 3); then b is entered at 4 when it comes first, else at 6
    // (after a was entered and its subfolder read).
    fakes.pump.actions[positionOfB == 0 ? 4 : 6] = [&] { fs::rename(temp.file("b"), temp.file("gone")); };
    const std::string root = temp.path() + "/";

    EXPECT_EQ(walkFrom(temp.path()), (std::vector<std::string>{root, root + "a/", root + "a/x/"}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(FolderWalkTest, AFolderWithoutPermissionIsRemovedFromTheWalk)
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
    scan.getSubDirectories2016(walk, true);
    EXPECT_EQ(walk, (std::vector<std::string>{file, temp.file("missing/")}));
    EXPECT_EQ(fakes.pump.passes, 0);
}

TEST(FolderScan, MatchesWildcardsIgnoringLetterCase)
{
    struct Case
    {
        const char *name;
        std::string file;
        std::string pattern;
        bool matches;
    };
    const Case cases[] = {
        {"star dot star takes a name without a dot", "README", "*.*", true},
        {"star dot star takes a dot-file", ".profile", "*.*", true},
        {"extension in another case", "Notes.TXT", "*.txt", true},
        {"pattern in capitals", "notes.txt", "*.TXT", true},
        {"other extension", "notes.doc", "*.txt", false},
        {"extension only as a prefix", "notes.txt.bak", "*.txt", false},
        {"two dots, last extension counts", "archive.tar.txt", "*.txt", true},
        {"question mark is one character", "a1.txt", "a?.txt", true},
        {"question mark needs a character", "a.txt", "a?.txt", false},
        {"star alone", "anything at all", "*", true},
        {"accented letters fold", "\xC3\x89T\xC3\x89.txt", "\xC3\xA9t\xC3\xA9.*", true},
        {"name without dot against an extension", "txt", "*.txt", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FolderScan::matchesPattern(c.file, c.pattern), c.matches) << c.name;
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

    const std::vector<std::string> names = FolderScan::listFolderFiles(temp.path(), "*.*");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(sorted({names.begin() + 1, names.end()}), sorted({"a.txt", "README", ".hidden", "filelink.txt"}));
    // The trailing separator is optional.
    EXPECT_EQ(FolderScan::listFolderFiles(temp.path() + "/", "*.TXT").size(), 3u);
}

TEST(FolderScan, NoMatchingFilesGiveOnlyTheUnusedIndex)
{
    TempFolder temp;
    temp.write("a.doc", "1");
    temp.makeFolder("b.txt");
    const std::vector<std::string> none{""};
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
    EXPECT_FALSE(FolderScan::isFolder(""));
}

TEST(FolderScan, JudgesNamesByTheirWindows1252Values)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool unsafe;
    };
    const Case cases[] = {
        {"empty name", "", false},
        {"plain letters and space", "My Documents 2021", false},
        {"e acute is 233", "caf\xC3\xA9", false},
        {"no-break space is 160",
         "a\xC2\xA0"
         "b",
         false},
        {"y diaeresis is 255", "\xC3\xBF", false},
        {"tilde is 126", "~backup", false},
        {"control character", "tab\there", true},
        {"delete is 127", "del\x7F", true},
        {"question mark", "why?", true},
        {"en dash is 150",
         "a\xE2\x80\x93"
         "b",
         true},
        {"euro sign is 128", "\xE2\x82\xAC", true},
        {"C1 control character", "\xC2\x9D", true},
        {"Cyrillic becomes a question mark", "\xD0\x94", true},
        {"Chinese becomes a question mark", "\xE4\xB8\xAD", true},
        {"bytes that are no UTF-8", "bad\xFF", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FolderScan::hasUnsafeChars(c.text), c.unsafe) << c.name;
    EXPECT_EQ(FolderScan::windows1252Code(u'\u2013'), 150);
    EXPECT_EQ(FolderScan::windows1252Code(u'\u0178'), 159);
    EXPECT_EQ(FolderScan::windows1252Code(u'\u0416'), 63);
}

TEST(FolderScan, BrowsesFromTheStartFolderAndCutsAtNul)
{
    FakeServices fakes;
    ErrorReport report(fakes.messages);
    FolderScan scan(fakes.services, report);
    fakes.folderChooser.results = {std::string("/home/user/docs\0junk", 20), ""};

    EXPECT_EQ(scan.browseForFolder("Please select folder:", "/home/user"), "/home/user/docs");
    EXPECT_EQ(scan.browseForFolder("Please select folder:", ""), "");
    EXPECT_EQ(fakes.folderChooser.startFolders, (std::vector<std::string>{"/home/user", ""}));
    EXPECT_EQ(scan.startFolder(), "");
}
