/*
 * Tests the status line that describes a run and the caption of the no-repeat deal.
 * RunSummary::describe is checked on its own against a table of outcomes, modes and stop flags.
 * The Form1Status fixture then drives real runs whose pacer reads a clock that moves 20 ms on each
 * call, so timing depends on calls rather than on real time. Numbered pump actions let a test act
 * in the middle of a run, such as clicking Stop or pressing Escape while a large file is being
 * read. Other tests check how the deal caption follows the mode, the file list and the file's
 * contents, a reset from the file menu, and files dropped on any control.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "app/listmenus.h"
#include "app/runstatusline.h"
#include "app/runsummary.h"
#include "fakes/tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using namespace std::chrono_literals;

const std::string NoRepeatCaption = "&Don't repeat until every line was drawn";

// True when text begins with start; compare with a length past the end of text compares only what
// is there, so a text shorter than start gives false.
bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

TEST(RunSummary, SaysWhatTheRunCameToOrWhyThereIsNothing)
{
    // Builds an outcome with rows, files read and files failed set, and every other field left at
    // its default.
    const auto outcome = [](std::uint64_t rows, int read, int failed) {
        RunOutcome o;
        o.rows = rows;
        o.filesRead = read;
        o.filesFailed = failed;
        return o;
    };
    // none marks that no files were added; the last case expects that to decide the text whatever
    // the mode.
    RunOutcome none;
    none.noFiles = true;
    // A stop with no rows depends on the mode: a pick from all files keeps nothing until every
    // file is read, so it gets its own sentence even after one file was read, while a per-file
    // mode stopped before any row says so.
    const struct
    {
        const char *name;
        RunOutcome outcome;
        std::optional<ExtractMode> mode;
        bool stopped;
        const char *text;
    } cases[] = {
        {"rows", outcome(3, 2, 0), ExtractMode::LineFromEachFile, false, "3 rows from 2 files in 1.5 s"},
        {"one", outcome(1, 1, 0), ExtractMode::LineFromAllFiles, false, "1 row from 1 file in 1.5 s"},
        {"stopped keeping rows", outcome(12, 1, 0), ExtractMode::WordFromAllFiles, true, "Stopped: 12 rows kept"},
        {"stopped pooled words", outcome(0, 0, 0), ExtractMode::WordFromAllFiles, true,
         "Stopped: a pick from all files needs every file read, so no rows were kept"},
        {"stopped pooled lines", outcome(0, 1, 0), ExtractMode::LineFromAllFiles, true,
         "Stopped: a pick from all files needs every file read, so no rows were kept"},
        {"stopped early", outcome(0, 0, 0), ExtractMode::LineFromEachFile, true, "Stopped before any row was found"},
        {"unreadable", outcome(0, 0, 2), ExtractMode::LineFromEachFile, false, "No rows: no file could be read"},
        {"no words", outcome(0, 1, 0), ExtractMode::WordFromEachFile, false, "No rows: the files hold no words to pick"},
        {"no lines", outcome(0, 1, 0), ExtractMode::LineFromAllFiles, false, "No rows: the files hold no lines to pick"},
        {"no mode", outcome(0, 0, 0), std::nullopt, false, "No rows: no mode is selected."},
        {"no files", none, ExtractMode::LineFromEachFile, false, "No files added."},
    };
    // The 1.5 passed to describe is the elapsed time, shown as in 1.5 s for a finished run with
    // rows; the stopped and empty cases leave it out.
    for (const auto &c : cases)
        EXPECT_EQ(RunSummary::describe(c.outcome, c.mode, c.stopped, 1.5).toStdString(), c.text) << c.name;
}

class Form1Status : public ::testing::Test
{
protected:
    Form1Status() : form(fakes)
    {
        form.formLoad();
        UserInput::focus(form.controls().fileListView());
        // Each call of the clock returns a time 20 ms after the previous one, starting from the
        // clock's epoch, so elapsed times depend only on how often the pacer asks.
        form.extractionRun().pacer().setClock(
            [now = std::chrono::steady_clock::time_point()]() mutable { return now += 20ms; });
    }

    // Repeats a nine-byte line of three words and cuts the text to exactly bytes; for example, 8
    // << 20 gives an 8 MiB file, large enough that the tests below still find the run going at
    // pump step 3.
    std::string bigFile(const std::string &name, std::size_t bytes)
    {
        std::string text;
        while (text.size() < bytes)
            text += "ab cd ef\n";
        text.resize(bytes);
        return folder.write(name, text);
    }
    std::string status() const { return form.statusLine()->text().toStdString(); }
    std::string dealCaption() const { return form.controls().noRepeatBox()->text().toStdString(); }

    TempFolder folder;
    FakeServices fakes;
    TestForm1 form;
};

TEST_F(Form1Status, AfterARunTheLineSaysHowManyRowsFromHowManyFiles)
{
    form.fileList().append(folder.write("a.txt", "a\n"));
    form.fileList().append(folder.write("b.txt", "b\n"));
    form.controls().startButton()->click();
    EXPECT_TRUE(startsWith(status(), "2 rows from 2 files in ")) << status();
    // Once the run ends the stop button and progress bar are hidden again; isVisibleTo checks
    // against the form itself.
    EXPECT_FALSE(form.statusLine()->stopButton()->isVisibleTo(&form));
    EXPECT_FALSE(form.statusLine()->progressBar()->isVisibleTo(&form));
}

TEST_F(Form1Status, DuringARunTheStopButtonAndTheProgressBarShowAndTheButtonStopsIt)
{
    form.controls().lineFromAllFilesOption()->click();
    form.fileList().append(folder.write("a.txt", "a\n"));
    form.fileList().append(bigFile("big.txt", 8 << 20));
    bool shown = false;
    // Pump action 3 runs in the middle of the run, records whether both controls were showing,
    // then clicks Stop.
    fakes.pump.actions[3] = [&] {
        shown = form.statusLine()->stopButton()->isVisibleTo(&form) &&
                form.statusLine()->progressBar()->isVisibleTo(&form);
        form.statusLine()->stopButton()->click();
    };
    form.startExtraction();
    EXPECT_TRUE(shown);
    // With a line from all files chosen, a stop discards everything, so the status gives the
    // reason and the list stays empty.
    EXPECT_EQ(status(), "Stopped: a pick from all files needs every file read, so no rows were kept");
    EXPECT_EQ(form.resultList().count(), 0);
}

TEST_F(Form1Status, AStoppedRunThatKeptRowsSaysHowMany)
{
    form.fileList().append(folder.write("a.txt", "from a\n"));
    form.fileList().append(bigFile("big.txt", 8 << 20));
    // Escape sent to the focused file list stops the run; the small a.txt was read first, so its
    // row is kept.
    fakes.pump.actions[3] = [&] { UserInput::chord(form.controls().fileListView(), Qt::Key_Escape); };
    form.startExtraction();
    EXPECT_EQ(status(), "Stopped: 1 row kept");
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"from a"}));
}

TEST_F(Form1Status, TheDealsRoundShowsOnlyInALineModeWithTheBoxCheckedAndFollowsTheFile)
{
    const std::string deck = folder.write("deck.txt", "one\ntwo\nthree\n");
    form.fileList().append(deck);
    form.controls().noRepeatBox()->click();
    // Checking the box shows the round and the lines left at once, 3 of 3; the run draws one line,
    // leaving 2 of 3.
    EXPECT_EQ(dealCaption(), NoRepeatCaption + "\n(round 1, 3 of 3 left)") << "told before any run";
    form.controls().startButton()->click();
    EXPECT_EQ(dealCaption(), NoRepeatCaption + "\n(round 1, 2 of 3 left)");

    // A word mode disables the box and drops the figure; back in a line mode, the same deal shows
    // again.
    form.controls().wordFromEachFileOption()->click();
    EXPECT_EQ(dealCaption(), NoRepeatCaption) << "no figure on the greyed box";
    form.controls().lineFromEachFileOption()->click();
    EXPECT_EQ(dealCaption(), NoRepeatCaption + "\n(round 1, 2 of 3 left)");

    // Rewriting deck with five lines and adding a one-line file gives a deck of 6, and the line
    // drawn earlier leaves 5; processEvents lets the change reach the caption.
    folder.write("deck.txt", "one\ntwo\nthree\nfour\nfive\n");
    form.fileList().append(folder.write("other.txt", "x\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dealCaption(), NoRepeatCaption + "\n(round 1, 5 of 6 left)") << "the list and the file changed";
}

TEST_F(Form1Status, StartingTheDealOverFromTheFileMenuFillsTheDeckAgain)
{
    // Two lines and one run leave 1 of 2; the reset refills the deck to 2 of 2 and shows no
    // message.
    form.fileList().append(folder.write("deck.txt", "one\ntwo\n"));
    form.controls().noRepeatBox()->click();
    form.controls().startButton()->click();
    ASSERT_EQ(dealCaption(), NoRepeatCaption + "\n(round 1, 1 of 2 left)");
    // prepareFileMenu must run before the reset action's enabled state is checked.
    form.listMenus()->prepareFileMenu();
    ASSERT_TRUE(form.listMenus()->resetDealAction()->isEnabled());
    form.listMenus()->resetDealAction()->trigger();
    EXPECT_EQ(dealCaption(), NoRepeatCaption + "\n(round 1, 2 of 2 left)");
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(Form1Status, FilesDroppedAnywhereOnTheWindowAreAdded)
{
    const std::string dropped = folder.write("dropped.txt", "d\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    // The drop targets the start button, not a list, so the test shows that a drop is taken
    // anywhere in the window; the enter event must be accepted before the drop is sent.
    QWidget *target = form.controls().startButton();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.fileList().snapshot(), (std::vector<std::string>{dropped}));
}
} // namespace
