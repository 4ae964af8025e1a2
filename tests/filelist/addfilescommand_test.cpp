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
    AddFilesCommand command{fakes.services, report, files, "in Kestrand2021/08/31.Form1.PushButton1_Click "};
};
} // namespace

TEST_F(AddFilesTest, OpensTheDialogWithItsFourSettings)
{
    command.run();
    ASSERT_EQ(fakes.fileDialog.opened.size(), 1u);
    EXPECT_TRUE(fakes.fileDialog.wasOpenDialog[0]);
    const FileDialogSettings &settings = fakes.fileDialog.opened[0];
    EXPECT_EQ(settings.fileName, "");
    EXPECT_EQ(settings.flags, 2621953);
    EXPECT_EQ(settings.title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(settings.filter, "All Files (*.*)|*.*|");
}

TEST_F(AddFilesTest, AppendsWhatTheDialogReturns)
{
    struct Case
    {
        const char *name;
        std::string result;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"cancelled", "", {}},
        {"one file, unchanged", "/home/u//odd name.txt", {"/home/u//odd name.txt"}},
        {"three files in one folder",
         "/home/u\0b.txt\0a.txt\0c.txt"s,
         {"/home/u/b.txt", "/home/u/a.txt", "/home/u/c.txt"}},
        {"the root folder", "/\0a.txt\0b.txt"s, {"/a.txt", "/b.txt"}},
        {"doubled separators cleaned", "/home//u\0a.txt"s, {"/home/u/a.txt"}},
        {"a network folder keeps its prefix",
         "//server/share\0a.txt\0b.txt"s,
         {"//server/share/a.txt", "//server/share/b.txt"}},
    };
    for (const Case &c : cases) {
        files.clear();
        fakes.fileDialog.results = {c.result};
        command.run();
        EXPECT_EQ(files.snapshot(), c.rows) << c.name;
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(AddFilesTest, FilesAlreadyListedAreAppendedAgain)
{
    files.append("/d/a.txt");
    fakes.fileDialog.results = {"/d\0a.txt\0a.txt"s};
    command.run();
    EXPECT_EQ(files.snapshot(), (std::vector<std::string>{"/d/a.txt", "/d/a.txt", "/d/a.txt"}));
}

TEST_F(AddFilesTest, TooManyFilesShowsTheNoticeAndAddsNothing)
{
    fakes.fileDialog.results = {"!20476"};
    command.run();
    EXPECT_EQ(files.count(), 0);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text,
              "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
    EXPECT_EQ(fakes.messages.shown[0].style, IMessageBox::OkOnly);
    EXPECT_EQ(fakes.messages.shown[0].title, fakes.services.applicationTitle);
}
