/*
 * Checks that an extraction run over large files keeps the window responsive. The fake event pump
 * counts each pass the run hands to the event loop, and it can run an action on a chosen pass or
 * on every pass. The fixture loads the form, focuses the file list and installs a clock that moves
 * on by a fixed step each time it is read, so the run's pacing sees the same elapsed time on any
 * machine. Each test picks a mode by clicking its option, adds files and calls startExtraction,
 * then checks passes, rows, buttons, the title and the last outcome once it returns. Escape sent
 * from the pump stops a run inside a file or between handed-over parts.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "fakes/tempfolder.h"
#include "run/extractionrun.h"

#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {
using namespace std::chrono_literals;

using OptionOf = QRadioButton *(WindowControls::*)() const;

// A run over files large enough to take many reads, under a clock that moves on by a fixed step at every reading:
// the run's checks find that much work done each time, so when its passes fall does not depend on the machine.
class RunLiveness : public ::testing::Test
{
protected:
    RunLiveness() : form(fakes)
    {
        form.formLoad();
        UserInput::focus(form.controls().fileListView());
        // 20 ms per reading by default; a test may install another step before starting a run.
        stepClockBy(20ms);
    }

    void stepClockBy(std::chrono::milliseconds step)
    {
        // The lambda owns a time point that starts at the clock's epoch, and each call adds step
        // and returns the result, so the nth reading is n * step.
        form.extractionRun().pacer().setClock(
            [step, now = std::chrono::steady_clock::time_point()]() mutable { return now += step; });
    }

    // A file of bytes bytes of short lines of short words.
    std::string bigFile(const std::string &name, std::size_t bytes)
    {
        std::string text;
        text.reserve(bytes);
        // Whole "ab cd ef\n" units are appended until there are at least bytes, then the text is
        // cut back to exactly bytes, so the last line may be partial; for example, 20 bytes gives
        // two 9-byte units plus "ab".
        while (text.size() < bytes)
            text += "ab cd ef\n";
        text.resize(bytes);
        return folder.write(name, text);
    }

    // Calls the pointer-to-member on the controls to get that mode's option, then clicks it as a
    // user would.
    void chooseMode(OptionOf option) { (form.controls().*option)()->click(); }
    bool anyButtonEnabled() const
    {
        for (QPushButton *button : form.controls().pushButtons())
            if (button->isEnabled())
                return true;
        return false;
    }
    bool allButtonsEnabled() const
    {
        for (QPushButton *button : form.controls().pushButtons())
            if (!button->isEnabled())
                return false;
        return true;
    }

    TempFolder folder;
    FakeServices fakes;
    TestForm1 form;
};

struct ModeCase
{
    const char *name;
    OptionOf option;
    // Rows the run is expected to add for the single large file in this mode.
    int rows;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EveryMode : public RunLiveness, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(EveryMode, ALargeFileGivesTheWindowPassesWhileItIsRead)
{
    const ModeCase &c = GetParam();
    chooseMode(c.option);
    // 8 << 20 bytes is 8 MiB.
    form.fileList().append(bigFile("big.txt", 8 << 20));
    form.startExtraction();
    EXPECT_GT(fakes.pump.passes, 1) << "more than the one pass at the file's start";
    EXPECT_EQ(form.resultList().count(), c.rows);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EveryMode,
    ::testing::Values(ModeCase{"line_from_each_file", &WindowControls::lineFromEachFileOption, 1},
                      ModeCase{"line_from_all_files", &WindowControls::lineFromAllFilesOption, 1},
                      ModeCase{"word_from_each_file", &WindowControls::wordFromEachFileOption, 128},
                      ModeCase{"word_from_all_files", &WindowControls::wordFromAllFilesOption, 128}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

TEST_F(RunLiveness, EscapeInsideALargeFileStopsTheRunKeepingTheRowsAlreadyAdded)
{
    chooseMode(&WindowControls::lineFromEachFileOption);
    form.fileList().append(folder.write("a.txt", "from a\n"));
    form.fileList().append(folder.write("b.txt", "from b\n"));
    form.fileList().append(bigFile("big.txt", 8 << 20));
    form.fileList().append(folder.write("d.txt", "from d\n"));
    // Passes 1 to 3 start a, b and the large file; the fourth falls while the large file is read.
    fakes.pump.actions[4] = [&] { UserInput::chord(form.controls().fileListView(), Qt::Key_Escape); };

    form.startExtraction();

    // Exactly four passes show that the run yielded no further pass once Escape had arrived.
    EXPECT_EQ(fakes.pump.passes, 4) << "no pass after the stop";
    // Only a and b gave rows: the large file was cut off before it yielded one, and d was never
    // reached.
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"from a", "from b"}));
    EXPECT_EQ(form.lastRunOutcome().filesRead, 2) << "the last file was never opened";
    EXPECT_FALSE(form.extractionRun().running());
    EXPECT_EQ(form.pointerMode(), IMousePointer::Default);
    EXPECT_TRUE(fakes.messages.shown.empty());

    // With the pass action removed, the same four files run to the end and give one row each from
    // a, b, the large file and d: four in all.
    fakes.pump.actions.clear();
    form.startExtraction();
    EXPECT_EQ(form.resultList().count(), 4) << "the next start runs in whole";
}

TEST_F(RunLiveness, EscapeWhileThePooledWordsAreHandedOverKeepsThePartsAlreadyAdded)
{
    stepClockBy(60ms); // every check finds a pass due
    chooseMode(&WindowControls::wordFromAllFilesOption);
    // The file is RowsPerHandover * 65536 + 1 bytes, so the pooled words need more than one
    // handover.
    const std::size_t chunks = ExtractionRun::RowsPerHandover + 1;
    form.fileList().append(bigFile("big.txt", (chunks - 1) * 65536 + 1));
    std::vector<int> rowsSeen;
    // Records the row count at every pass and presses Escape once any row has arrived, so the stop
    // lands right after the first handover.
    fakes.pump.everyPass = [&] {
        rowsSeen.push_back(form.resultList().count());
        if (form.resultList().count() > 0)
            UserInput::chord(form.controls().fileListView(), Qt::Key_Escape);
    };

    form.startExtraction();

    ASSERT_FALSE(rowsSeen.empty());
    // The last pass saw exactly one handover's worth of rows, which shows a pass fell between the
    // parts and not only after all of them.
    EXPECT_EQ(rowsSeen.back(), int(ExtractionRun::RowsPerHandover)) << "a pass between the parts";
    EXPECT_EQ(form.resultList().count(), int(ExtractionRun::RowsPerHandover));
    // Stopping between handovers still re-enables every button.
    EXPECT_TRUE(allButtonsEnabled());
}

TEST_F(RunLiveness, WhileARunGoesOnTheButtonsAreDisabledAndTheTitleShowsHowFarItGot)
{
    form.fileList().append(folder.write("small.txt", "one line\n"));
    form.fileList().append(bigFile("big.txt", 8 << 20));
    std::vector<std::string> titles;
    std::vector<bool> buttonsEnabled;
    // Samples the title and the button state at every pass, for checks made once the run has
    // ended.
    fakes.pump.everyPass = [&] {
        titles.push_back(form.windowTitle().toStdString());
        buttonsEnabled.push_back(anyButtonEnabled());
    };

    form.startExtraction();

    ASSERT_GT(titles.size(), 2u);
    EXPECT_EQ(titles.front(), "Kestrand") << "a run's first half second shows nothing";
    const std::string last = titles.back();
    // The last pass comes while the large second file is read, so the title names file 2 of 2 and
    // ends with the Escape hint.
    EXPECT_EQ(last.rfind("Kestrand - file 2 of 2, ", 0), 0u) << last;
    EXPECT_EQ(last.substr(last.size() - std::string(" read - Esc stops").size()), " read - Esc stops") << last;
    // Every sampled pass saw all the buttons disabled.
    EXPECT_EQ(buttonsEnabled, std::vector<bool>(titles.size(), false));
    EXPECT_TRUE(allButtonsEnabled()) << "back once the run ended";
    EXPECT_EQ(form.windowTitle(), "Kestrand");
    EXPECT_EQ(QApplication::focusWidget(), form.controls().fileListView()) << "the focus is where it was";
}

TEST_F(RunLiveness, EscapeOutsideARunIsLeftToTheFocusedControl)
{
    form.fileList().append(folder.write("a.txt", "a\n"));
    // Escape is pressed while no run is going on; the run that follows still reads its one row.
    UserInput::chord(form.controls().fileListView(), Qt::Key_Escape);
    form.startExtraction();
    EXPECT_EQ(form.resultList().count(), 1) << "an earlier Escape does not stop the next run";
}
} // namespace
