#include "app/form1harness.h"
#include "fakes/tempfolder.h"
#include "filelist/samplefiles.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <string>

namespace {
class Form1Reports : public ::testing::Test
{
protected:
    Form1Reports() : form(fakes, program.path()) { form.formLoad(); }

    TempFolder program;
    FakeServices fakes;
    TestForm1 form;
};

TEST_F(Form1Reports, ASamplesFolderNoFileManagerCouldOpenIsToldWithWhereItIs)
{
    fakes.desktop.opens = false;
    form.pushButton(11)->click(); // "Yes" to the question
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0].text, SampleFiles::openFolderQuestion());
    EXPECT_EQ(fakes.messages.shown[1].text, SampleFiles::folderNotOpenedMessage(program.path() + "/Samples"));
    EXPECT_EQ(fakes.messages.shown[1].style, IMessageBox::Exclamation);
    EXPECT_EQ(fakes.messages.shown[1].title, fakes.services.applicationTitle);
    EXPECT_EQ(fakes.desktop.opened, (std::vector<std::string>{program.path() + "/Samples/"}));
}

TEST_F(Form1Reports, AnOpenedSamplesFolderNeedsNoWord)
{
    form.pushButton(11)->click();
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.desktop.opened.size(), 1u);
}
} // namespace
