/*
 * Exercises the source prefix on result rows: with the source box on, each row reads as path, line
 * number and text joined by colons. The save, the clipboard, double-click and Return in the result
 * list, and the context menus of both lists all act on that source. The fixture writes two files
 * with one non-empty line each, the first after an empty line, appends both to the file list and
 * shows the form so the views can lay out their rows. Tests click through UserInput at the centre
 * of a laid-out row and read the effects from the fake desktop, clipboard and file dialog.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "app/listmenus.h"
#include "app/pickcontrols.h"
#include "app/reportview.h"
#include "fakes/tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Two files of one known line each, so every run's rows and sources are known.
class Form1Sources : public ::testing::Test
{
protected:
    Form1Sources() : form(fakes)
    {
        form.formLoad();
        first = folder.write("first.txt", "\nred\n");
        second = folder.write("sub/second.txt", "green\n");
        form.fileList().append(first);
        form.fileList().append(second);
        form.show();
        QCoreApplication::processEvents();
    }

    // Clicks the source and skip-empty boxes before the run; skipping the empty line leaves one
    // line in each file, so each run yields red and then green.
    void runWithSources()
    {
        form.pickControls().sourceBox()->click();
        form.controls().skipEmptyBox()->click();
        form.controls().startButton()->click();
        form.controls().resultListView()->doItemsLayout();
    }

    QWidget *viewport() const { return form.controls().resultListView()->viewport(); }
    // Takes a 1-based row and converts it to the model's 0-based index; for example, row 2 is
    // index 1, the green row.
    QPoint centreOf(int row)
    {
        ReportView *view = form.controls().resultListView();
        return view->visualRect(view->model()->index(row - 1, 0)).center();
    }

    TempFolder folder;
    std::string first, second;
    FakeServices fakes;
    TestForm1 form;
};

TEST_F(Form1Sources, RowsStartWithFileAndLineAsTheCommandLineWritesThem)
{
    runWithSources();
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{first + ":2:red", second + ":1:green"}));

    form.pickControls().sourceBox()->click();
    form.controls().startButton()->click();
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"red", "green"})) << "off: the bare rows";
}

TEST_F(Form1Sources, TheSaveAndTheClipboardWriteTheRowsAsTheListShowsThem)
{
    runWithSources();
    const std::string saved = folder.file("saved.txt");
    // The fake dialog hands back the queued path, so the save writes to saved.txt without asking.
    fakes.fileDialog.results.push_back(saved);
    form.controls().saveTextButton()->click();
    const std::string text = TempFolder::read(saved);
    EXPECT_NE(text.find(first + ":2:red"), std::string::npos) << text;

    form.controls().copyResultsButton()->click();
    EXPECT_NE(fakes.clipboard.text.find(second + ":1:green"), std::string::npos) << fakes.clipboard.text;
}

TEST_F(Form1Sources, ADoubleClickOrEnterOnARowWithItsSourceOpensTheFileAndKeepsTheRow)
{
    runWithSources();
    // With sources on, double-clicking the second row opens its file and leaves both rows in the
    // list.
    UserInput::doubleClick(viewport(), centreOf(2));
    EXPECT_EQ(fakes.desktop.openedFiles, (std::vector<std::string>{second}));
    EXPECT_EQ(form.resultList().count(), 2);

    UserInput::click(viewport(), centreOf(1));
    UserInput::focus(form.controls().resultListView());
    // Return on the selected first row opens first, which is recorded after second.
    UserInput::chord(form.controls().resultListView(), Qt::Key_Return);
    EXPECT_EQ(fakes.desktop.openedFiles, (std::vector<std::string>{second, first}));
}

TEST_F(Form1Sources, WithoutSourcesADoubleClickStillRemovesTheRowAndEnterOpensNothing)
{
    form.controls().startButton()->click();
    form.controls().resultListView()->doItemsLayout();
    UserInput::click(viewport(), centreOf(1));
    UserInput::focus(form.controls().resultListView());
    // Without sources, Return opens nothing, and the double-click that follows removes the clicked
    // row, leaving one of the two.
    UserInput::chord(form.controls().resultListView(), Qt::Key_Return);
    UserInput::doubleClick(viewport(), centreOf(1));
    EXPECT_EQ(form.resultList().count(), 1);
    EXPECT_TRUE(fakes.desktop.openedFiles.empty());
}

TEST_F(Form1Sources, TheResultMenuCopiesWithAndWithoutTheSourceOpensTheFolderAndRemoves)
{
    runWithSources();
    ListMenus &menus = *form.listMenus();
    UserInput::click(viewport(), centreOf(2));
    // prepareResultMenu sets the actions' enabled state from the selected row, so it must run
    // after the click and before the actions are checked.
    menus.prepareResultMenu();
    ASSERT_TRUE(menus.copyAction()->isEnabled());
    ASSERT_TRUE(menus.openResultFolderAction()->isEnabled());

    // Copy gives the bare text without the path; copy-with-source gives the full row.
    menus.copyAction()->trigger();
    EXPECT_EQ(fakes.clipboard.text.find(second), std::string::npos) << fakes.clipboard.text;
    EXPECT_NE(fakes.clipboard.text.find("green"), std::string::npos) << fakes.clipboard.text;
    menus.copyWithSourceAction()->trigger();
    EXPECT_NE(fakes.clipboard.text.find(second + ":1:green"), std::string::npos) << fakes.clipboard.text;

    menus.openResultFolderAction()->trigger();
    // Opening the folder of second's row opens sub, the folder that holds it.
    EXPECT_EQ(fakes.desktop.opened, (std::vector<std::string>{folder.file("sub")}));

    // Remove deletes the selected green row, leaving only the first.
    menus.removeResultAction()->trigger();
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{first + ":2:red"}));
}

TEST_F(Form1Sources, TheFileMenuOpensTheFilesFolderAndRemovesIt)
{
    ListMenus &menus = *form.listMenus();
    QWidget *files = form.controls().fileListView()->viewport();
    ReportView *view = form.controls().fileListView();
    view->doItemsLayout();
    // Index 1 is the second file, in sub; its folder is opened, and then the file is removed from
    // the list.
    UserInput::click(files, view->visualRect(view->model()->index(1, 0)).center());
    menus.prepareFileMenu();
    ASSERT_TRUE(menus.openFileFolderAction()->isEnabled());
    menus.openFileFolderAction()->trigger();
    EXPECT_EQ(fakes.desktop.opened, (std::vector<std::string>{folder.file("sub")}));
    menus.removeFileAction()->trigger();
    EXPECT_EQ(form.fileList().snapshot(), (std::vector<std::string>{first}));
}

TEST_F(Form1Sources, BareRowsOfferNeitherTheFileNorItsFolder)
{
    form.controls().startButton()->click();
    form.controls().resultListView()->doItemsLayout();
    UserInput::click(viewport(), centreOf(1));
    form.listMenus()->prepareResultMenu();
    // Without a source prefix a row names no file, so both open actions are disabled while copy
    // stays enabled.
    EXPECT_FALSE(form.listMenus()->openResultAction()->isEnabled());
    EXPECT_FALSE(form.listMenus()->openResultFolderAction()->isEnabled());
    EXPECT_TRUE(form.listMenus()->copyAction()->isEnabled());
}
} // namespace
