/*
 * Checks the main window through TestForm1 and FakeServices. The design checks cover each
 * control's place, caption and font against a table in twips, then list columns and tips, tab
 * order and skin. The behaviour checks cover start-up restoring the four mode options from stored
 * values, the pointer rules, the start button's run over the listed files, and closing. The fakes
 * record settings writes, messages shown and event-pump passes, so the tests read those rather
 * than the screen.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "app/reportview.h"
#include "fakes/tempfolder.h"
#include "platform/pointerrule.h"
#include "qt/qteventpump.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// The build's program folder holds the hand pointer file but no skin file.
const std::string BuiltProgramFolder = KESTRAND_PROGRAM_DIR;

// Finds a child by its object name, the name used in the design, and returns null when there is
// none.
QWidget *control(MainWindow &form, const char *name)
{
    return form.findChild<QWidget *>(QString::fromLatin1(name));
}

// Turns each write the store records into a "key=text" line, in the order the store yields them,
// for comparison with the expected lists.
std::vector<std::string> optionsWritten(const MemorySettingsStore &settings)
{
    std::vector<std::string> written;
    for (const auto &[key, text] : settings.writes)
        written.push_back(key + "=" + text);
    return written;
}

// Returns the 1-based number of the one checked option, 0 when none is checked and -1 when more
// than one is. Along the way it expects each button's state to match modes().isSelected.
int checkedOption(MainWindow &form)
{
    int checked = 0;
    int n = 0;
    for (QRadioButton *option : form.controls().options()) {
        ++n;
        EXPECT_EQ(option->isChecked(), form.modes().isSelected(n)) << "Option" << n << " shows the mode";
        if (option->isChecked())
            checked = checked == 0 ? n : -1;
    }
    return checked;
}

// ---- The control table ----

struct ControlRow
{
    QWidget *named; // the control as the code reaches it
    const char *name;
    const char *caption;
    int left, top, width, height; // twips
};

TEST(Form1Layout, EveryControlStandsWhereTheDesignPutsItWithItsCaption)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();

    const WindowControls &c = form.controls();
    // The option rows sit inside the frame, so their left and top are relative to the frame, not
    // to the window.
    const ControlRow table[] = {
        {c.fileListView(), "ListView1", "Text File(s)", 120, 120, 7800, 1935},
        {c.addFilesButton(), "PushButton1", "Add File(s)", 120, 2150, 3840, 405},
        {c.addFolderButton(), "PushButton4", "Add All File(s) In Folder", 4080, 2150, 3840, 405},
        {c.clearFilesButton(), "PushButton3", "Clear List", 120, 2660, 3840, 405},
        {c.loadSamplesButton(), "PushButton11", "Load Sample/Example Files", 4080, 2660, 3840, 405},
        {c.optionFrame(), "Frame1", "Extract Option", 120, 3120, 7800, 1785},
        {c.lineFromEachFileOption(), "Option1", "Extract 1 line from each file", 360, 300, 2895, 255},
        {c.lineFromAllFilesOption(), "Option2", "Extract 1 line from all files", 360, 650, 2895, 255},
        {c.wordFromEachFileOption(), "Option3", "Extract 1 word from each file", 360, 1000, 2895, 255},
        {c.wordFromAllFilesOption(), "Option4", "Extract 1 word from all files", 360, 1350, 2895, 255},
        {c.startButton(), "PushButton7", "Start Extracting Line Or Word", 120, 5025, 7800, 405},
        {c.resultListView(), "ListView2", "Results", 120, 5535, 7800, 1575},
        {c.saveTextButton(), "PushButton6", "Save Results As Text File", 120, 7560, 3840, 405},
        {c.saveCommaButton(), "PushButton2", "Save As Comma Delimited", 4080, 7560, 3840, 405},
        {c.copyResultsButton(), "PushButton8", "Copy Results To Clipboard", 120, 8070, 3840, 405},
        {c.clearResultsButton(), "PushButton9", "Clear List", 4080, 8070, 3840, 405},
    };
    for (const ControlRow &row : table) {
        SCOPED_TRACE(row.name);
        QWidget *widget = control(form, row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget, row.named) << "the accessor reaches the control of that name";
        // Each twip value is converted by MainWindow::pixels, and the whole rectangle must match
        // exactly.
        EXPECT_EQ(widget->geometry(), QRect(MainWindow::pixels(row.left), MainWindow::pixels(row.top),
                                            MainWindow::pixels(row.width), MainWindow::pixels(row.height)));
        QString caption;
        // The caption is the button text, the frame title or the list's single header, chosen by
        // the control's type.
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            caption = button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            caption = frame->title();
        else if (auto *list = qobject_cast<QTreeView *>(widget))
            caption = list->model()->headerData(0, Qt::Horizontal).toString();
        EXPECT_EQ(caption.toStdString(), row.caption);
        // Push buttons use a fractional 11.25 points, so they are compared as a double; the other
        // controls use 9 points.
        if (qobject_cast<QPushButton *>(widget)) {
            EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), 11.25);
        } else {
            EXPECT_EQ(widget->font().pointSize(), 9);
        }
        EXPECT_TRUE(widget->font().bold());
        EXPECT_EQ(widget->font().family(), "Arial");
    }
    EXPECT_EQ(QRect(0, 0, 536, 572), form.rect());
    EXPECT_EQ(form.minimumSize(), QSize(536, 572)) << "the design is the smallest size";
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the user may enlarge it";
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.windowTitle(), "Kestrand");
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_FALSE(form.windowIcon().availableSizes().isEmpty());
    EXPECT_GE(form.windowIcon().availableSizes().last().width(), 32);
}

TEST(Form1Layout, ListsAreOneColumnReportsWithTipsAndADraggableDivider)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    const std::pair<QTreeView *, const char *> lists[] = {
        {form.controls().fileListView(),
         "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
         "of window to reveal full names. Shortcut: Delete removes the selected file."},
        {form.controls().resultListView(),
         "Double-click item to remove it. Move | line to right and out of window to reveal full "
         "names. Shortcuts: Delete removes the selected row, Ctrl+A selects all rows, Ctrl+C "
         "copies the selected rows."}};
    for (const auto &[list, tip] : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_EQ(list->toolTip().toStdString(), tip);
        EXPECT_EQ(list->model()->columnCount(), 1);
        // 467 pixels are 7000 twips at 15 twips per pixel, rounded.
        EXPECT_EQ(list->header()->sectionSize(0), 467) << "7000 twips";
        EXPECT_EQ(list->header()->sectionResizeMode(0), QHeaderView::Interactive);
        EXPECT_FALSE(list->header()->isHidden());
        EXPECT_TRUE(list->uniformRowHeights());
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
}

TEST(Form1Layout, TabOrderFollowsTheDesign)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    const QStringList expected = {"ListView1",   "ListView2",   "PushButton1",  "PushButton4",
                                  "PushButton3", "PushButton7", "PushButton6",  "PushButton2",
                                  "PushButton9", "PushButton8", "PushButton11", "Frame1",
                                  "Option1",     "Option2",     "Option3",      "Option4"};
    QStringList seen;
    QWidget *widget = form.controls().fileListView();
    // Walks the focus chain from the file list and notes each expected name the first time it
    // appears. The 200-step cap ends the walk if the chain never reaches them all.
    for (int step = 0; step < 200 && seen.size() < expected.size(); ++step) {
        if (expected.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen.append(widget->objectName());
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(seen, expected);
}

TEST(Form1Layout, BackgroundsAreWhiteWithoutASkin)
{
    FakeServices fakes;
    TestForm1 form(fakes, BuiltProgramFolder); // the build lays no skin file
    form.formLoad();
    EXPECT_FALSE(form.skinApplied());
    // The window, the frame and two options all paint white when no skin is found.
    for (QWidget *widget : {static_cast<QWidget *>(&form), static_cast<QWidget *>(form.controls().optionFrame()),
                            static_cast<QWidget *>(form.controls().lineFromEachFileOption()),
                            static_cast<QWidget *>(form.controls().wordFromAllFilesOption())})
        EXPECT_EQ(widget->palette().color(widget->backgroundRole()), QColor(Qt::white))
            << widget->objectName().toStdString();
    EXPECT_TRUE(form.styleSheet().isEmpty());
}

TEST(Form1Layout, ASkinFileTurnsWindowFrameAndOptionsToTheButtonFace)
{
    TempFolder program;
    const std::string sheet = "QPushButton { color: rgb(10, 20, 30); }";
    // A style sheet at x/o.cjs under the program folder counts as a skin and is applied exactly as
    // written.
    program.write("x/o.cjs", sheet);
    FakeServices fakes;
    TestForm1 form(fakes, program.path());
    // The button face is read before formLoad, so it is the palette's face before any skin is
    // applied.
    const QColor face = form.palette().color(QPalette::Button);
    form.formLoad();
    EXPECT_TRUE(form.skinApplied());
    EXPECT_EQ(form.styleSheet().toStdString(), sheet);
    for (QWidget *widget : {static_cast<QWidget *>(&form), static_cast<QWidget *>(form.controls().optionFrame()),
                            static_cast<QWidget *>(form.controls().lineFromAllFilesOption())})
        EXPECT_EQ(widget->palette().color(widget->backgroundRole()), face) << widget->objectName().toStdString();
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST(Form1Layout, AFolderNamedLikeTheSkinFileIsNoSkin)
{
    TempFolder program;
    // A folder at the skin file's path must not count as a skin, so the window stays white.
    program.makeFolder("x/o.cjs");
    FakeServices fakes;
    TestForm1 form(fakes, program.path());
    form.formLoad();
    EXPECT_FALSE(form.skinApplied());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
}

// ---- Start-up ----

TEST(Form1Startup, EmptyStoreSelectsTheFirstModeAndBuildsTheCatalogue)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    EXPECT_EQ(checkedOption(form), 1);
    // With an empty store, formLoad builds the catalogue exactly once.
    EXPECT_EQ(form.catalogueBuilds, 1);
    EXPECT_TRUE(fakes.settings.writes.empty()) << "Option1 was already on: no click, nothing stored";
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_EQ(form.resultList().count(), 0);
    EXPECT_EQ(form.services().applicationTitle, "Kestrand");
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST(Form1Startup, AStoredCatalogueIsNotBuiltAgain)
{
    FakeServices fakes;
    // Any stored Snapshot value, whatever its text, stops the catalogue from being built.
    fakes.settings.set("Snapshot", "something stored");
    TestForm1 form(fakes);
    form.formLoad();
    EXPECT_EQ(form.catalogueBuilds, 0);
}

struct StoredModes
{
    const char *name;
    std::vector<const char *> values; // Option1..Option4
    int checked;                      // 0: none, -1: more than one
    // The keys formLoad stores, as "key=value" lines in order.
    std::vector<std::string> written;
    int reportedLine; // 0: no report
};

class Form1RestoresModes : public ::testing::TestWithParam<StoredModes>
{
};

TEST_P(Form1RestoresModes, FromTheStoredTruthValues)
{
    const StoredModes &c = GetParam();
    FakeServices fakes;
    // The values are stored as Option1, Option2 and so on, in the order given.
    for (size_t i = 0; i < c.values.size(); ++i)
        fakes.settings.set("Option" + std::to_string(i + 1), c.values[i]);
    TestForm1 form(fakes);
    form.formLoad();

    EXPECT_EQ(checkedOption(form), c.checked);
    EXPECT_EQ(optionsWritten(fakes.settings), c.written);
    if (c.reportedLine == 0) {
        EXPECT_TRUE(fakes.messages.shown.empty());
    } else {
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        // The report names the routine and the line where reading the value failed.
        EXPECT_NE(fakes.messages.shown[0].text.find("in Kestrand2021/08/31.Form1.Form_Load at line " +
                                                    std::to_string(c.reportedLine)),
                  std::string::npos)
            << fakes.messages.shown[0].text;
        EXPECT_EQ(fakes.messages.shown[0].title, "Application Error");
    }
    EXPECT_EQ(form.windowTitle(), "Kestrand") << "one failed step never stops the start-up";
}

const std::vector<std::string> ThirdOn = {"Option1=False", "Option2=False", "Option3=True", "Option4=False"};
const std::vector<std::string> SecondOn = {"Option1=False", "Option2=True", "Option3=False", "Option4=False"};

// "-1" and "1" read as on, and "0" as off. A mode that becomes on through a click stores all four
// keys. Option1 is on by default, so when "1" turns it on, nothing is written. An unreadable value
// is reported at its line and leaves that option as it was.
INSTANTIATE_TEST_SUITE_P(
    Stored, Form1RestoresModes,
    ::testing::Values(StoredModes{"words_third_on", {"False", "False", "True", "False"}, 3, ThirdOn, 0},
                      StoredModes{"digits_second_on_as_minus_one", {"0", "-1", "0", "0"}, 2, SecondOn, 0},
                      StoredModes{"first_on_as_one_stays_without_click", {"1", "0", "0", "0"}, 1, {}, 0},
                      StoredModes{"all_four_off_leaves_none", {"0", "False", "0", "0"}, 0, {}, 0},
                      StoredModes{"unreadable_third_reported_at_140", {"1", "0", "maybe", "0"}, 1, {}, 140},
                      // Turning Option2 on stores all four keys, so the third is read back as False.
                      StoredModes{
                          "earlier_click_rewrites_unreadable_third", {"0", "True", "maybe", "0"}, 2, SecondOn, 0},
                      StoredModes{"unreadable_first_keeps_it_on_reported_at_136", {"yes", "0", "0", "0"}, 1, {}, 136}),
    [](const ::testing::TestParamInfo<StoredModes> &info) { return std::string(info.param.name); });

TEST(Form1Startup, AUserClickOnAnOptionStoresAllFourKeys)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.controls().wordFromEachFileOption()->click();
    EXPECT_EQ(checkedOption(form), 3);
    EXPECT_EQ(optionsWritten(fakes.settings), ThirdOn);

    // refuseWrites makes the store fail so the error path can be seen. The message begins with the
    // error's text and a CR LF.
    fakes.settings.refuseWrites = true;
    form.controls()
        .lineFromAllFilesOption()
        ->click(); // the store refuses: reported, and the window goes on with the choice
    EXPECT_EQ(checkedOption(form), 2);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text.rfind("Permission denied\r\n", 0), 0u) << fakes.messages.shown[0].text;
}

TEST(Form1Startup, LoadsTheHandPointerBesideTheProgram)
{
    FakeServices fakes;
    TestForm1 form(fakes, BuiltProgramFolder);
    form.formLoad();
    EXPECT_TRUE(form.hasHandPointer());
    EXPECT_TRUE(fakes.messages.shown.empty());
    form.setPointerMode(IMousePointer::Custom);
    EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form.cursor().pixmap().size(), QSize(32, 32));
    EXPECT_EQ(form.cursor().hotSpot(), QPoint(5, 0)) << "the fingertip";
}

TEST(Form1Startup, AnUnreadableCursorFileIsReportedAt106AndTheDefaultPointerShows)
{
    TempFolder program;
    // A file at HAND-M.CUR that is not a cursor fails to load.
    program.write("HAND-M.CUR", "not a cursor");
    FakeServices fakes;
    TestForm1 form(fakes, program.path());
    form.formLoad();
    EXPECT_FALSE(form.hasHandPointer());
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_NE(fakes.messages.shown[0].text.find("Form_Load at line 106"), std::string::npos);
    form.setPointerMode(IMousePointer::Custom);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

// ---- Pointer rules ----

struct HoverCase
{
    const char *name;
    const char *control; // "" for the window background
    // Pointer modes as the other tests pair them: 0 is Default, 11 is Busy and 99 is Custom.
    int before;
    int after;
};

class Form1PointerRule : public ::testing::TestWithParam<HoverCase>
{
};

TEST_P(Form1PointerRule, MovingOverAControlSetsTheModeButNeverReplacesBusy)
{
    const HoverCase &c = GetParam();
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.show();
    form.setPointerMode(c.before);

    QWidget *target = &form;
    QPoint where(form.width() - 3, 3); // the background in the top-right corner
    const std::string name = c.control;
    // The lists take mouse moves on their viewports, so the move is sent there.
    if (name == "ListView1" || name == "ListView2") {
        auto *list = static_cast<QAbstractScrollArea *>(control(form, c.control));
        target = list->viewport();
        where = QPoint(10, 10);
    } else if (name == "Frame1") {
        // A point near the frame's bottom-right corner, clear of the option buttons inside the
        // frame.
        target = form.controls().optionFrame();
        where = QPoint(form.controls().optionFrame()->width() - 10, form.controls().optionFrame()->height() - 10);
    } else if (!name.empty()) {
        target = control(form, c.control);
        where = QPoint(5, 5);
    }
    UserInput::move(target, where);
    EXPECT_EQ(form.pointerMode(), c.after);
    const Qt::CursorShape shape = c.after == IMousePointer::Busy ? Qt::WaitCursor : Qt::ArrowCursor;
    EXPECT_EQ(form.cursor().shape(), shape) << "no hand pointer file here: the default shows for 99";
}

// Buttons give 99 from 0 or 1. The background, the frame and the lists give 0 from 99 or 1. 11
// stays 11 in every area.
INSTANTIATE_TEST_SUITE_P(Moves, Form1PointerRule,
                         ::testing::Values(HoverCase{"button1_gives_hand", "PushButton1", 0, 99},
                                           HoverCase{"button11_gives_hand", "PushButton11", 0, 99},
                                           HoverCase{"start_button_after_arrow_gives_hand", "PushButton7", 1, 99},
                                           HoverCase{"button9_busy_stays", "PushButton9", 11, 11},
                                           HoverCase{"background_resets_hand", "", 99, 0},
                                           HoverCase{"background_busy_stays", "", 11, 11},
                                           HoverCase{"frame_resets_hand", "Frame1", 99, 0},
                                           HoverCase{"frame_busy_stays", "Frame1", 11, 11},
                                           HoverCase{"file_list_resets_hand", "ListView1", 99, 0},
                                           HoverCase{"file_list_busy_stays", "ListView1", 11, 11},
                                           HoverCase{"results_list_resets_arrow", "ListView2", 1, 0},
                                           HoverCase{"results_list_busy_stays", "ListView2", 11, 11}),
                         [](const ::testing::TestParamInfo<HoverCase> &info) { return std::string(info.param.name); });

TEST(Form1Pointer, EveryOneOfTheNineButtonsShowsTheHandAndAnOptionChangesNothing)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.show();
    // All nine push buttons are tried, each one after resetting the mode to Default.
    ASSERT_EQ(form.controls().pushButtons().size(), 9);
    for (QPushButton *button : form.controls().pushButtons()) {
        form.setPointerMode(IMousePointer::Default);
        UserInput::move(button, QPoint(4, 4));
        EXPECT_EQ(form.pointerMode(), IMousePointer::Custom) << button->objectName().toStdString();
    }
    UserInput::move(form.controls().lineFromAllFilesOption(), QPoint(4, 4));
    EXPECT_EQ(form.pointerMode(), IMousePointer::Custom) << "a move over an option is not one over the frame";
    // The rule called directly: Busy over a push button stays Busy.
    EXPECT_EQ(PointerRule::modeAfterMove(IMousePointer::Busy, PointerRule::Area::PushButton), IMousePointer::Busy);
}

// ---- The start button ----

class Form1Extraction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three files with CR LF endings, no ending and LF endings. allowed lists each line that a
        // row may hold.
        first = folder.write("first.txt", "alpha\r\nbeta\r\ngamma\r\n");
        second = folder.write("second.txt", "one line only");
        third = folder.write("third.txt", "x\ny\n");
    }

    TempFolder folder;
    std::string first, second, third;
};

TEST_F(Form1Extraction, TheStartButtonRunsTheChosenModeOverTheListedFiles)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    for (const std::string &path : {first, second, third})
        form.fileList().append(path);
    form.resultList().append("left over from before");
    std::vector<int> modesDuringPasses;
    // everyPass records the pointer mode at each pump pass. The expected list shows Default (0) at
    // the first pass and Busy (11) at the later ones.
    fakes.pump.everyPass = [&] { modesDuringPasses.push_back(form.pointerMode()); };

    form.controls().startButton()->click();

    ASSERT_EQ(form.resultList().count(), 3) << "one row per file, in list order";
    // The test accepts any line of a file, so each row is checked only against that file's lines.
    const std::vector<std::vector<std::string>> allowed = {{"alpha", "beta", "gamma"}, {"one line only"}, {"x", "y"}};
    for (int row = 1; row <= 3; ++row) {
        const auto &lines = allowed[size_t(row - 1)];
        EXPECT_NE(std::find(lines.begin(), lines.end(), form.resultList().textAt(row)), lines.end())
            << "row " << row << ": " << form.resultList().textAt(row);
    }
    EXPECT_EQ(modesDuringPasses, (std::vector<int>{0, 11, 11})) << "busy from the first file on";
    EXPECT_EQ(form.pointerMode(), IMousePointer::Default);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(Form1Extraction, WordModeFromTheOptionButton)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.controls().wordFromEachFileOption()->click();
    form.fileList().append(second);
    form.controls().startButton()->click();
    ASSERT_EQ(form.resultList().count(), 1);
    const std::string word(form.resultList().textAt(1));
    // The row must be one of the three space-separated words of "one line only".
    EXPECT_TRUE(word == "one" || word == "line" || word == "only") << word;
}

TEST_F(Form1Extraction, AStartClickDuringARunsPassChangesNothing)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.fileList().append(first);
    form.fileList().append(third);
    // At the second pump pass the start button is clicked again. The run must ignore it, which
    // leaves only two passes and two rows.
    fakes.pump.actions[2] = [&] { form.controls().startButton()->click(); };

    form.controls().startButton()->click();

    EXPECT_EQ(fakes.pump.passes, 2) << "no second run";
    EXPECT_EQ(form.resultList().count(), 2);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(Form1Extraction, AnEmptyFileListSaysSoAndLeavesTheResults)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.resultList().append("kept");
    form.controls().startButton()->click();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    // The message has the plain text and the window title, and the old result row stays.
    EXPECT_EQ(fakes.messages.shown[0].text, "No files added.");
    EXPECT_EQ(fakes.messages.shown[0].title, "Kestrand");
    EXPECT_EQ(form.resultList().count(), 1);
}

// ---- Shutdown ----

TEST(Form1Shutdown, ClosingTheWindowAsksToEndTheProgram)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.show();
    form.close();
    // Closing asks once for the program to end; the fake counts the requests instead of ending
    // anything.
    EXPECT_EQ(form.endRequests, 1);
}

// The real window, with the real event pump: a close that arrives while a run lets the events through ends
// the process there and then, with the run's remaining files never read.
TEST(Form1ShutdownDeathTest, ClosingDuringARunEndsTheProcessAtOnce)
{
    // The threadsafe style runs the death statement in a freshly started process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    std::vector<std::string> files;
    // Forty files, so the run is still going when the timer fires.
    for (int i = 0; i < 40; ++i)
        files.push_back(folder.write("file" + std::to_string(i) + ".txt", "line\r\n"));
    EXPECT_EXIT(
        {
            FakeServices fakes;
            QtEventPump pump(0);
            fakes.services.pump = &pump;
            MainWindow form(fakes.services, "/nonexistent-program-folder");
            form.show();
            for (const std::string &path : files)
                form.fileList().append(path);
            int rowsWhenClosed = -1;
            QTimer::singleShot(0, &form, [&] {
                // The row count at the moment of closing is printed, so the expected output shows
                // that the close came during the run.
                rowsWhenClosed = form.resultList().count();
                std::fprintf(stderr, "closing at row %d\n", rowsWhenClosed);
                // Closing here must end the process with status 0, so neither the later print nor
                // exit(3) runs. The pattern requires the closing line to be the last line on
                // stderr.
                form.close();
            });
            form.startExtraction();
            std::fprintf(stderr, "run ended with %d rows\n", form.resultList().count());
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "closing at row [0-9]+\n$");
}
} // namespace
