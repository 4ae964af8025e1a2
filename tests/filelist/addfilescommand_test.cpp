/*
 * Tests AddFilesCommand against fake services. Each run opens one open-file dialog with fixed
 * settings and appends the returned paths to the FileList in the order the dialog gave them. Runs
 * of doubled separators are collapsed, but a leading double slash on a network path is kept. Paths
 * already listed are not filtered out.
 */
#include "fakes/fakeservices.h"
#include "filelist/addfilescommand.h"
#include "filelist/filelist.h"
#include "platform/messageboxerrorreport.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {
class AddFilesTest : public ::testing::Test
{
protected:
    FakeServices fakes;
    MessageBoxErrorReport report{fakes.messages};
    FileList files;
    // The trailing text is the location string handed to the command, which it uses when it
    // reports failures.
    AddFilesCommand command{fakes.services, report, files, "in Kestrand2021/08/31.Form1.PushButton1_Click "};
};
} // namespace

TEST_F(AddFilesTest, OpensTheDialogWithItsFourSettings)
{
    // With no result scripted, the dialog is still opened exactly once.
    command.run();
    ASSERT_EQ(fakes.fileDialog.opened.size(), 1u);
    EXPECT_TRUE(fakes.fileDialog.wasOpenDialog[0]);
    const FileDialogSettings &settings = fakes.fileDialog.opened[0];
    EXPECT_EQ(settings.fileName, "");
    EXPECT_EQ(settings.title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(settings.filter, "All Files (*.*)|*.*|");
}

TEST_F(AddFilesTest, AppendsWhatTheDialogReturns)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> result;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"cancelled", {}, {}},
        {"one file, unchanged", {"/home/u//odd name.txt"}, {"/home/u//odd name.txt"}},
        {"three files in one folder",
         {"/home/u/b.txt", "/home/u/a.txt", "/home/u/c.txt"},
         {"/home/u/b.txt", "/home/u/a.txt", "/home/u/c.txt"}},
        {"doubled separators cleaned", {"/home//u/a.txt", "/b.txt"}, {"/home/u/a.txt", "/b.txt"}},
        {"a network folder keeps its prefix",
         {"//server/share/a.txt", "//server/share/b.txt"},
         {"//server/share/a.txt", "//server/share/b.txt"}},
    };
    for (const Case &c : cases) {
        files.clear();
        // One scripted result per run; the empty result of the first case stands for a cancelled
        // dialog and must add no rows.
        fakes.fileDialog.openResults = {c.result};
        command.run();
        // Example from the fourth case: "/home//u/a.txt" is stored as "/home/u/a.txt", while
        // "/b.txt" is kept as given.
        EXPECT_EQ(files.snapshot(), c.rows) << c.name;
    }
    // No case may show a message box, so cleaning paths and cancelling are not treated as errors.
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(AddFilesTest, FilesAlreadyListedAreAppendedAgain)
{
    files.append("/d/a.txt");
    // The one existing row plus two identical picks give three equal rows.
    fakes.fileDialog.openResults = {{"/d/a.txt", "/d/a.txt"}};
    command.run();
    EXPECT_EQ(files.snapshot(), (std::vector<std::string>{"/d/a.txt", "/d/a.txt", "/d/a.txt"}));
}
