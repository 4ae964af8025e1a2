#include "app/form1harness.h"
#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "filelist/samplefiles.h"

#include <QPushButton>
#include <QRadioButton>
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
    form.controls().loadSamplesButton()->click(); // "Yes" to the question
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0].text, SampleFiles::openFolderQuestion());
    EXPECT_EQ(fakes.messages.shown[1].text, SampleFiles::folderNotOpenedMessage(program.path() + "/Samples"));
    EXPECT_EQ(fakes.messages.shown[1].style, IMessageBox::Exclamation);
    EXPECT_EQ(fakes.messages.shown[1].title, fakes.services.applicationTitle);
    EXPECT_EQ(fakes.desktop.opened, (std::vector<std::string>{program.path() + "/Samples/"}));
}

TEST_F(Form1Reports, AnOpenedSamplesFolderNeedsNoWord)
{
    form.controls().loadSamplesButton()->click();
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.desktop.opened.size(), 1u);
}

TEST_F(Form1Reports, AFailureThatEscapesAClickIsReported)
{
    fakes.settings.refuseWrites = true;
    form.controls().wordFromEachFileOption()->click();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].title, "Application Error");
    EXPECT_EQ(
        fakes.messages.shown[0].text.rfind("Permission denied\r\nin Kestrand2021/08/31.Form1.Option3 at line 0", 0), 0u)
        << fakes.messages.shown[0].text;
    EXPECT_TRUE(form.controls().wordFromEachFileOption()->isChecked()) << "the window goes on with the choice";
}

TEST_F(Form1Reports, AFolderWalkThatFailsBeforeItsFirstListingIsReportedAtTheWalksOwnPlace)
{
    TempFolder dropped;
    dropped.write("sub/inner.txt", "x");
    // The walk's first pass, before the dropped folder is entered, fails.
    fakes.pump.actions[1] = [] { throw Failure(Failure::OutOfMemory, "Out of memory"); };
    form.dropPaths({dropped.path()});
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].title, "Application Error");
    EXPECT_EQ(fakes.messages.shown[0].text.rfind(
                  "Out of memory\r\nin DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 at line 114\r\r", 0),
              0u)
        << fakes.messages.shown[0].text;
}

TEST_F(Form1Reports, ARunBrokenOffByAFailureIsReportedAndTheNextStartRuns)
{
    const std::string missing = program.file("missing.txt");
    const std::string present = program.write("present.txt", "only line\n");
    form.fileList().append(missing);
    // Showing the report of the missing file fails itself, which breaks the run off.
    bool failed = false;
    fakes.messages.onShow = [&](const FakeMessageBox::Shown &) {
        if (!failed) {
            failed = true;
            throw Failure(Failure::OutOfMemory, "Out of memory");
        }
    };
    form.controls().startButton()->click();
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(
        fakes.messages.shown[1].text.rfind("Out of memory\r\nin Kestrand2021/08/31.Form1.PushButton7 at line 0", 0), 0u)
        << fakes.messages.shown[1].text;
    EXPECT_EQ(form.pointerMode(), IMousePointer::Default) << "no busy pointer is left behind";

    form.fileList().clear();
    form.fileList().append(present);
    form.controls().startButton()->click();
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"only line"}));
    EXPECT_EQ(fakes.messages.shown.size(), 2u);
}
} // namespace
