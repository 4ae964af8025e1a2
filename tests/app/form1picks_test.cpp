/*
 * Drives the pick controls of a TestForm1 over FakeServices: the count spin box, the repeat and
 * source check boxes, and the four mode captions that follow the count. Each test loads the form
 * with formLoad first, then changes a control and checks the captions, the values written to
 * fakes.settings, or the rows the start button puts in the result list. The Form1PickRuns fixture
 * writes files into a TempFolder and appends their paths to the file list. It can read the result
 * list back as a multiset, where order does not matter.
 */
#include "app/form1harness.h"
#include "app/pickcontrols.h"
#include "fakes/tempfolder.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Collects the caption of every mode option in the order controls().options() gives them, so one
// vector comparison checks all four.
std::vector<std::string> captions(TestForm1 &form)
{
    std::vector<std::string> texts;
    for (QRadioButton *option : form.controls().options())
        texts.push_back(option->text().toStdString());
    return texts;
}

TEST(Form1Picks, TheModeCaptionsFollowTheCountAndReadAsEverAtOne)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    // At a count of 1 every caption uses the singular line or word; the count box must also carry
    // the object name Picks, the same key it is stored under, and a non-empty accessible name.
    const std::vector<std::string> atOne = {"Extract 1 line from each file", "Extract 1 line from all files",
                                            "Extract 1 word from each file", "Extract 1 word from all files"};
    EXPECT_EQ(captions(form), atOne);
    EXPECT_EQ(form.pickControls().countBox()->objectName(), "Picks");
    EXPECT_FALSE(form.pickControls().countBox()->accessibleName().isEmpty());

    // Setting 3 switches every caption to the plural and writes the count to the Picks setting as
    // text at once; going back to 1 restores exactly the singular captions.
    form.pickControls().countBox()->setValue(3);
    EXPECT_EQ(captions(form), (std::vector<std::string>{"Extract 3 lines from each file", "Extract 3 lines from all files",
                                                        "Extract 3 words from each file", "Extract 3 words from all files"}));
    EXPECT_EQ(fakes.settings.value("Picks"), "3");
    form.pickControls().countBox()->setValue(1);
    EXPECT_EQ(captions(form), atOne);
}

TEST(Form1Picks, TheStoredCountRepeatsAndSourcesAreRestoredAndABadCountIsOne)
{
    // Each case pairs a stored Picks text with the count the box must show: 7 and 99999 are kept,
    // while 100000, 0, a non-number and empty text all fall back to 1.
    const struct
    {
        const char *stored;
        int count;
    } cases[] = {{"7", 7}, {"99999", 99999}, {"100000", 1}, {"0", 1}, {"x", 1}, {"", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        FakeServices fakes;
        fakes.settings.set("Picks", c.stored);
        // The check boxes are stored as the texts True and False; a stored True must come back
        // checked in every count case.
        fakes.settings.set("WithRepeats", "True");
        fakes.settings.set("ShowSource", "True");
        TestForm1 form(fakes);
        form.formLoad();
        EXPECT_EQ(form.pickControls().countBox()->value(), c.count);
        EXPECT_TRUE(form.pickControls().repeatBox()->isChecked());
        EXPECT_TRUE(form.pickControls().sourceBox()->isChecked());
        EXPECT_EQ(fakes.settings.writes.size(), 0u) << "nothing is stored at a start";
    }
}

TEST(Form1Picks, BothBoxesAreStoredAsTheyAreClicked)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    // Each click stores the box's new state at once, so clicking the repeat box a second time
    // leaves False behind.
    form.pickControls().repeatBox()->click();
    EXPECT_EQ(fakes.settings.value("WithRepeats"), "True");
    form.pickControls().sourceBox()->click();
    EXPECT_EQ(fakes.settings.value("ShowSource"), "True");
    form.pickControls().repeatBox()->click();
    EXPECT_EQ(fakes.settings.value("WithRepeats"), "False");
}

// fakes is declared before form because form is built from it in the initializer list, and members
// are built in declaration order.
class Form1PickRuns : public ::testing::Test
{
protected:
    Form1PickRuns() : form(fakes) { form.formLoad(); }

    // Returns the result rows as a multiset, so runs that pick in random order still compare equal
    // while a repeated row is still counted twice.
    std::multiset<std::string> rows() const
    {
        const std::vector<std::string> all = const_cast<TestForm1 &>(form).resultList().snapshot();
        return {all.begin(), all.end()};
    }

    TempFolder folder;
    FakeServices fakes;
    TestForm1 form;
};

TEST_F(Form1PickRuns, LineFromEachFileGivesTheCountOfDistinctLinesOfEveryFile)
{
    // a has five distinct lines and b two; with a count of 3 in the default first mode, a gives
    // three of its lines and b all of its two, in file order, so the first three rows come from a.
    form.fileList().append(folder.write("a.txt", "a1\na2\na3\na4\na5\n"));
    form.fileList().append(folder.write("b.txt", "b1\nb2\n"));
    form.pickControls().countBox()->setValue(3);
    form.controls().startButton()->click();
    const std::vector<std::string> all = form.resultList().snapshot();
    ASSERT_EQ(all.size(), 5u) << "three of a, and b's two: a file with fewer gives all it has";
    const std::set<std::string> fromA(all.begin(), all.begin() + 3);
    EXPECT_EQ(fromA.size(), 3u) << "no line twice";
    for (const std::string &row : fromA)
        EXPECT_EQ(row[0], 'a') << row;
    EXPECT_EQ(std::set<std::string>(all.begin() + 3, all.end()), (std::set<std::string>{"b1", "b2"}));
}

TEST_F(Form1PickRuns, WithRepeatsTheCountMayExceedTheLines)
{
    // two.txt holds x twice; in the all-files line mode with repeats on, a count of 5 draws five
    // rows though the file has only two lines.
    form.fileList().append(folder.write("two.txt", "x\nx\n"));
    form.controls().lineFromAllFilesOption()->click();
    form.pickControls().countBox()->setValue(5);
    form.pickControls().repeatBox()->click();
    form.controls().startButton()->click();
    EXPECT_EQ(rows(), (std::multiset<std::string>{"x", "x", "x", "x", "x"}));
}

TEST_F(Form1PickRuns, TheWordModesTakeTheCountPerChunk)
{
    // With four words in the file and a count of 4, the word-from-each-file mode returns each of
    // the four words once.
    form.fileList().append(folder.write("words.txt", "one two three four"));
    form.controls().wordFromEachFileOption()->click();
    form.pickControls().countBox()->setValue(4);
    form.controls().startButton()->click();
    EXPECT_EQ(rows(), (std::multiset<std::string>{"one", "two", "three", "four"}));
}
} // namespace
