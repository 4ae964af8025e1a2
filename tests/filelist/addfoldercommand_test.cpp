/*
 * Tests AddFolderCommand on a real temporary tree with fake services. run asks for an extension,
 * whose default comes from the stored "Extension" setting or is "txt". It then asks the folder
 * chooser, starting at "LastFolder", stores the answers and adds the matching files folder by
 * folder, with the busy pointer shown only during the add. dropPaths adds dropped files as given
 * and walks dropped folders taking every file. Failures go to the error report. A second command
 * with unreadable-folder reports turned on names each folder it cannot read.
 */
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "filelist/addfoldercommand.h"
#include "filelist/filelist.h"
#include "platform/messageboxerrorreport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Takes its argument by value, so callers can compare groups of rows without regard to order.
std::vector<std::string> sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

class AddFolderTest : public ::testing::Test
{
protected:
    // The root gets six files and "sub" gets two. The cases below show that a walk leaves out
    // "~lock.txt" and ".hidden.txt" even for "*", while the extensionless "noext" is taken.
    void SetUp() override
    {
        temp.write("one.txt", "1");
        temp.write("TWO.TXT", "2");
        temp.write("three.doc", "3");
        temp.write("noext", "4");
        temp.write("~lock.txt", "5");
        temp.write(".hidden.txt", "6");
        temp.write("sub/four.Txt", "7");
        temp.write("sub/five.doc", "8");
    }

    std::vector<std::string> rows() const { return files.snapshot(); }
    // Turns names relative to the temporary folder into the absolute paths that the list stores.
    std::vector<std::string> fullPaths(const std::vector<std::string> &relative) const
    {
        std::vector<std::string> result;
        for (const std::string &name : relative)
            result.push_back(temp.file(name));
        return result;
    }

    TempFolder temp;
    FakeServices fakes;
    MessageBoxErrorReport report{fakes.messages};
    FileList files;
    // The first location text starts every reported failure, as
    // AFailingStepIsReportedAndTheAddGoesOn checks.
    AddFolderCommand command{fakes.services, report, files, "in Kestrand2021/08/31.Form1.PushButton4_Click ",
                             "in DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 "};
};
} // namespace

TEST_F(AddFolderTest, TheExtensionAnswerPicksTheFiles)
{
    struct Case
    {
        const char *name;
        std::string answer;
        std::vector<std::string> rootFiles; // then the subfolder's files
        std::vector<std::string> subFiles;
    };
    // Matching ignores letter case: "txt" and "TXT" both take TWO.TXT and sub/four.Txt, while "*"
    // also takes noext.
    const Case cases[] = {
        {"star takes every file", "*", {"one.txt", "TWO.TXT", "three.doc", "noext"}, {"sub/four.Txt", "sub/five.doc"}},
        {"txt in small letters", "txt", {"one.txt", "TWO.TXT"}, {"sub/four.Txt"}},
        {"txt in capitals", "TXT", {"one.txt", "TWO.TXT"}, {"sub/four.Txt"}},
        {"doc", "doc", {"three.doc"}, {"sub/five.doc"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        files.clear();
        fakes.prompt.answers = {c.answer};
        fakes.folderChooser.results = {temp.path()};
        command.run();

        const std::vector<std::string> added = rows();
        // Stops the case when the count is wrong, since the split below would otherwise fall
        // outside the rows.
        ASSERT_EQ(added.size(), c.rootFiles.size() + c.subFiles.size());
        // Folder by folder: the starting folder's files come before the subfolder's.
        const auto split = added.begin() + std::ptrdiff_t(c.rootFiles.size());
        // Sorting both sides checks only which files fall in each folder's group; order within a
        // folder is tested in TakesEachFoldersFilesInSortedOrder.
        EXPECT_EQ(sorted({added.begin(), split}), sorted(fullPaths(c.rootFiles)));
        EXPECT_EQ(sorted({split, added.end()}), sorted(fullPaths(c.subFiles)));
        // The answer given is stored as the new default, whatever case it was typed in.
        EXPECT_EQ(fakes.settings.value("Extension"), c.answer);
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(AddFolderTest, AsksWithTheStoredAnswersAndShowsBusyOnlyForTheAdd)
{
    fakes.settings.set("Extension", "log");
    fakes.settings.set("LastFolder", "/somewhere/before");
    fakes.prompt.answers = {"txt"};
    fakes.folderChooser.results = {temp.path()};
    command.run();

    ASSERT_EQ(fakes.prompt.asked.size(), 1u);
    EXPECT_EQ(fakes.prompt.asked[0].prompt, "Enter file extension to load:\r\r"
                                            "(* for all files, txt for all txt files, doc for all doc files, etc.)");
    EXPECT_EQ(fakes.prompt.asked[0].title, fakes.services.applicationTitle);
    EXPECT_EQ(fakes.prompt.asked[0].defaultAnswer, "log");
    EXPECT_EQ(fakes.folderChooser.titles, (std::vector<std::string>{"Please select folder:"}));
    EXPECT_EQ(fakes.folderChooser.startFolders, (std::vector<std::string>{"/somewhere/before"}));
    // This pins the exact write sequence: the extension is written twice, and the chosen folder is
    // written last.
    EXPECT_EQ(fakes.settings.writes, (std::vector<std::pair<std::string, std::string>>{
                                         {"Extension", "txt"}, {"Extension", "txt"}, {"LastFolder", temp.path()}}));
    EXPECT_EQ(command.lastFolder(), temp.path());
    // The pointer is busy only around the add itself, not while the prompt and chooser are open,
    // and returns to Default afterwards.
    EXPECT_EQ(fakes.pointer.history, (std::vector<int>{IMousePointer::Busy, IMousePointer::Default}));
    // With "txt" the add takes one.txt, TWO.TXT and sub/four.Txt.
    EXPECT_EQ(files.count(), 3);

    // With nothing stored the prompt offers "txt".
    fakes.settings.values.clear();
    command.run();
    EXPECT_EQ(fakes.prompt.asked[1].defaultAnswer, "txt");
}

// An empty answer stops run before the chooser and keeps the stored extension. A cancelled chooser
// still stores the extension but never writes LastFolder, and neither case touches the pointer.
TEST_F(AddFolderTest, AnEmptyAnswerOrACancelledChooserAddsNothing)
{
    fakes.settings.set("Extension", "log");
    fakes.prompt.answers = {""};
    command.run();
    EXPECT_EQ(fakes.settings.value("Extension"), "log");
    EXPECT_TRUE(fakes.folderChooser.titles.empty());

    fakes.prompt.answers = {"doc"};
    command.run(); // the chooser has no scripted result: cancelled
    EXPECT_EQ(fakes.settings.value("Extension"), "doc");
    EXPECT_EQ(fakes.settings.value("LastFolder"), "<missing>");
    EXPECT_EQ(fakes.folderChooser.titles.size(), 1u);

    EXPECT_EQ(files.count(), 0);
    EXPECT_TRUE(fakes.pointer.history.empty());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(AddFolderTest, AFailingStepIsReportedAndTheAddGoesOn)
{
    // Every settings write now fails, so each write becomes a reported failure instead of stopping
    // the command.
    fakes.settings.refuseWrites = true;
    fakes.prompt.answers = {"doc"};
    fakes.folderChooser.results = {temp.path()};
    command.run();

    std::vector<std::string> reported;
    for (const auto &shown : fakes.messages.shown)
        reported.push_back(
            shown.text.substr(shown.text.find("\r\n") + 2, shown.text.find("\r\r") - shown.text.find("\r\n") - 2));
    const std::string where = "in Kestrand2021/08/31.Form1.PushButton4_Click at line ";
    // Three failures are reported, each carrying the first location text, and the .doc files are
    // still added and the pointer restored.
    EXPECT_EQ(reported, (std::vector<std::string>{where + "100", where + "104", where + "334"}));
    EXPECT_EQ(sorted(rows()), sorted(fullPaths({"three.doc", "sub/five.doc"})));
    EXPECT_EQ(fakes.pointer.mode, IMousePointer::Default);
}

TEST_F(AddFolderTest, AddingTheSameFolderTwiceListsItsFilesTwice)
{
    // The trailing separator in the second call does not make the paths differ and does not
    // deduplicate: textAt is 1-based here, and rows 1 and 3 are the same three.doc path.
    command.addFolderTree(temp.path(), "*.doc");
    command.addFolderTree(temp.path() + "/", "*.doc");
    EXPECT_EQ(files.count(), 4);
    EXPECT_EQ(files.textAt(1), files.textAt(3));
    EXPECT_EQ(files.textAt(2), files.textAt(4));
}

TEST_F(AddFolderTest, FilesBehindALinkBackUpTheTreeAreAddedOnce)
{
    // Both links lead from sub back to the root, which the walk has already entered, so neither
    // adds three.doc again.
    fs::create_directory_symlink("..", temp.file("sub/up"));
    fs::create_directory_symlink(temp.path(), temp.file("sub/top"));
    command.addFolderTree(temp.path(), "*.doc");
    EXPECT_EQ(rows(), fullPaths({"three.doc", "sub/five.doc"}));
}

TEST_F(AddFolderTest, DroppedFilesComeInUnchangedAndDroppedFoldersWhole)
{
    TempFolder other;
    other.write("x.bin", "x");
    other.write("~y.tmp", "y");
    const std::string missing = temp.file("not/there.txt");
    // Dropped files are appended verbatim, including a hidden file, a "~" file, a missing path and
    // a doubled separator.
    command.dropPaths({temp.file("~lock.txt"), temp.file(".hidden.txt"), missing, temp.path() + "//noext"});
    EXPECT_EQ(rows(), (std::vector<std::string>{temp.file("~lock.txt"), temp.file(".hidden.txt"), missing,
                                                temp.path() + "//noext"}));

    files.clear();
    fakes.settings.set("Extension", "txt"); // a drop takes every file whatever the setting
    // Dropping sub gives its two files, dropping the other folder gives x.bin without ~y.tmp, and
    // the dropped file noext is appended last; the stored extension is ignored.
    command.dropPaths({temp.file("sub"), other.path(), temp.file("noext")});
    const std::vector<std::string> dropped = rows();
    ASSERT_EQ(dropped.size(), 4u);
    EXPECT_EQ(sorted({dropped.begin(), dropped.begin() + 2}), sorted(fullPaths({"sub/four.Txt", "sub/five.doc"})));
    EXPECT_EQ(dropped[2], other.file("x.bin"));
    EXPECT_EQ(dropped[3], temp.file("noext"));

    files.clear();
    command.dropPaths({temp.path(), temp.path()});
    // Each drop of the root yields its four plain root files plus sub's two, so 6 + 6 = 12.
    EXPECT_EQ(files.count(), 12); // each drop walks the tree on its own
    EXPECT_TRUE(fakes.pointer.history.empty());
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(AddFolderTest, EachFoldersFilesAreListedWhenItsTurnComesNotWhenTheWalkPassedIt)
{
    // The walk's last pass of the event loop comes after every folder was looked at and before the first file
    // is appended: a user deleting and saving files meanwhile.
    command.addFolderTree(temp.path(), "*.txt");
    // Passes are counted from 1, as the vanishing-folder test in the folder scan tests relies on,
    // so the number of passes a full walk takes is also the number of its last pass.
    const int lastWalkPass = fakes.pump.passes;
    files.clear();
    fakes.pump.passes = 0;
    // The scripted action runs on the second walk's last pass, after every folder was listed but
    // before any file is read.
    fakes.pump.actions[lastWalkPass] = [&] {
        fs::remove(temp.file("one.txt"));
        fs::remove(temp.file("sub/four.Txt"));
        temp.write("new.txt", "n");
        temp.write("sub/newer.txt", "n");
    };
    // The file changes do not alter the set of folders, so this walk takes as many passes as the
    // first.
    command.addFolderTree(temp.path(), "*.txt");

    EXPECT_EQ(fakes.pump.passes, lastWalkPass);
    // The deleted files are gone and the new ones appear, placed by case-blind sorting: "new.txt"
    // comes before "TWO.TXT".
    EXPECT_EQ(rows(), fullPaths({"new.txt", "TWO.TXT", "sub/newer.txt"}));
    for (const std::string &row : rows())
        EXPECT_TRUE(fs::is_regular_file(row)) << row;
}

TEST_F(AddFolderTest, TakesEachFoldersFilesInSortedOrder)
{
    command.addFolderTree(temp.path(), "*.*");
    // Each folder's files are sorted ignoring case (noext, one.txt, three.doc, TWO.TXT), and the
    // root's files come before sub's.
    EXPECT_EQ(rows(), fullPaths({"noext", "one.txt", "three.doc", "TWO.TXT", "sub/five.doc", "sub/four.Txt"}));
}

namespace {
// Keeps the descriptions of the failures reported, as the command line's report prints them.
class RecordingReport : public ErrorReport
{
public:
    // The location and number are dropped; only the description is compared.
    void reportError(const std::string &, int, const std::string &description) override
    {
        descriptions.push_back(description);
    }
    std::vector<std::string> descriptions;
};

class ReportingAddFolderTest : public AddFolderTest
{
protected:
    // The fixture's plain command keeps unreadable folders unreported, as
    // TheWindowPassesOverUnreadableSubfoldersQuietly checks; this one reports them.
    ReportingAddFolderTest() { reporting.setReportsUnreadableFolders(true); }

    RecordingReport recorded;
    AddFolderCommand reporting{fakes.services, recorded, files, "in Kestrand2021/08/31.Form1.PushButton4_Click ",
                               "in DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 "};
};

class UnprivilegedAddFolderTest : public ReportingAddFolderTest
{
protected:
    // Mode 0 on sub/locked keeps it from being listed at all. Mode 0400 on sub/noentry lets its
    // names be read but not its files be opened. The superuser ignores both modes, so the test
    // skips for it.
    void SetUp() override
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "permissions do not bind the superuser";
        AddFolderTest::SetUp();
        temp.write("sub/locked/inside.txt", "9");
        temp.write("sub/noentry/inside.txt", "10");
        ::chmod(temp.file("sub/locked").c_str(), 0);
        ::chmod(temp.file("sub/noentry").c_str(), 0400);
    }
};
} // namespace

TEST_F(ReportingAddFolderTest, NamesAStartingFolderThatIsMissingOrNoFolder)
{
    struct Case
    {
        const char *name;
        std::string folder;
        std::string reason;
    };
    // Each description takes the form "Cannot add folder <path>: <system reason>", whether the
    // path is missing, is a file, or lies below a file.
    const Case cases[] = {
        {"missing folder", temp.file("nosuchdir"), "No such file or directory"},
        {"a file given as the folder", temp.file("one.txt"), "Not a directory"},
        {"a folder below a file", temp.file("one.txt/below"), "Not a directory"},
    };
    for (const Case &c : cases) {
        recorded.descriptions.clear();
        reporting.addFolderTree(c.folder, "*.*");
        EXPECT_EQ(recorded.descriptions, (std::vector<std::string>{"Cannot add folder " + c.folder + ": " + c.reason}))
            << c.name;
    }
    // A reported starting-folder failure leaves the command usable: dropping sub still adds its
    // two files.
    reporting.dropPaths({temp.file("sub")});
    EXPECT_EQ(files.count(), 2);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(UnprivilegedAddFolderTest, TheWindowPassesOverUnreadableSubfoldersQuietly)
{
    fakes.prompt.answers = {"txt"};
    fakes.folderChooser.results = {temp.path()};
    command.run();
    command.dropPaths({temp.file("sub")});

    // Neither locked folder adds anything, and inside.txt is not listed. The drop of sub adds
    // five.doc before four.Txt in case-blind order.
    EXPECT_EQ(rows(), fullPaths({"one.txt", "TWO.TXT", "sub/four.Txt", "sub/five.doc", "sub/four.Txt"}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(UnprivilegedAddFolderTest, NamesEveryFolderItCannotListWhenAskedTo)
{
    reporting.addFolderTree(temp.path(), "*.txt");
    reporting.dropPaths({temp.file("sub/locked")});

    // A locked folder is named as unlistable, and a folder that can be read but not searched is
    // named as one whose files cannot be opened. Dropping sub/locked reports it again.
    EXPECT_EQ(rows(), fullPaths({"one.txt", "TWO.TXT", "sub/four.Txt"}));
    EXPECT_EQ(
        recorded.descriptions,
        (std::vector<std::string>{"Cannot list folder " + temp.file("sub/locked") + ": Permission denied",
                                  "Cannot open the files of folder " + temp.file("sub/noentry") + ": Permission denied",
                                  "Cannot list folder " + temp.file("sub/locked") + ": Permission denied"}));
    EXPECT_TRUE(fakes.messages.shown.empty());
}
