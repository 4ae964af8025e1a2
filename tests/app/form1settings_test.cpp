/*
 * Starts the real MainWindow over a QtSettingsStore that writes into a TempFolder. It checks how
 * problems with the settings file are reported: a folder in the file's place, stored values that
 * are neither True, False nor a number, and a read-only file. StartedForm1 overrides endProgram
 * with an empty body, so whatever the window does there is skipped in these tests. Each test
 * prepares the file under config, starts the form with formLoad, then compares the shown messages
 * with texts built by ErrorReport::buildMessage and MainWindow::location.
 */
#include "app/form1harness.h"
#include "core/errorreport.h"
#include "fakes/tempfolder.h"
#include "qt/qtsettingsstore.h"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The window as it starts for real, catalogue build included, over the real settings file.
class StartedForm1 : public MainWindow
{
public:
    using MainWindow::MainWindow;

protected:
    void endProgram() override {}
};

class Form1SettingsFile : public ::testing::Test
{
protected:
    // The samples folder gets one file so the catalogue build at start-up has something to read,
    // and the services are pointed at the real store instead of the fake settings.
    Form1SettingsFile()
    {
        program.write("Samples/verses.txt", "a verse\n");
        fakes.services.settings = &store;
    }

    // Returns the 1-based number of the single checked option, 0 when none is checked and -1 when
    // more than one is; for example, with only the second checked it returns 2.
    int checkedOption(MainWindow &form) const
    {
        int checked = 0;
        int n = 0;
        for (QRadioButton *option : form.controls().options()) {
            ++n;
            if (option->isChecked())
                checked = checked == 0 ? n : -1;
        }
        return checked;
    }

    TempFolder program;
    TempFolder config;
    // store is declared after config, so the folder path exists when the store is built from it.
    QtSettingsStore store{QString::fromStdString(config.path())};
    FakeServices fakes;
};

TEST_F(Form1SettingsFile, AFolderInPlaceOfTheFileIsReportedOnceWithItsCauseAndTheOptionsStillWork)
{
    // makeFolder creates a directory where the settings file belongs, so every write to it fails
    // with Is a directory.
    const std::string settingsFile = config.makeFolder("Varnowe.ini");
    StartedForm1 form(fakes.services, program.path());
    form.formLoad();

    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    const std::string &report = fakes.messages.shown.front().text;
    EXPECT_NE(report.find("Is a directory: cannot write the settings file " + settingsFile), std::string::npos)
        << report;
    // The report must give that cause rather than a permission failure, and it must name Form_Load
    // at statement 108.
    EXPECT_EQ(report.find("Permission denied"), std::string::npos) << report;
    EXPECT_NE(report.find("Form_Load at line 108"), std::string::npos) << report;
    EXPECT_EQ(checkedOption(form), 1);

    // Two more clicks that also write add no second message, and the choice still takes effect
    // both in the controls and in modes().
    form.controls().wordFromEachFileOption()->click();
    form.controls().lineFromAllFilesOption()->click();
    EXPECT_EQ(fakes.messages.shown.size(), 1u) << "told once";
    EXPECT_EQ(checkedOption(form), 2);
    EXPECT_TRUE(form.modes().isSelected(2));
}
struct MismatchedValue
{
    const char *key;
    const char *stored;
    int statement;
};

TEST_F(Form1SettingsFile, AStoredValueOfTheWrongTypeIsReportedWithItsKeyItsTextAndTheFile)
{
    // Each row stores one key whose value is neither True, False nor a number, next to a valid
    // key; statement is the Form_Load statement expected in that key's report.
    const MismatchedValue table[] = {
        {"Option2", "maybe", 138},
        {"NoRepeat", "yes please", 144},
    };
    for (const MismatchedValue &row : table) {
        const std::string settingsFile =
            config.write("Varnowe.ini", std::string("[Kestrand]\nSnapshot=kept\n") + row.key + "=" + row.stored + "\n");
        fakes.messages.shown.clear();
        StartedForm1 form(fakes.services, program.path());
        form.formLoad();

        ASSERT_EQ(fakes.messages.shown.size(), 1u) << row.key;
        EXPECT_EQ(fakes.messages.shown.front().text,
                  ErrorReport::buildMessage(MainWindow::location("Form_Load"), row.statement,
                                            std::string("Type mismatch: ") + row.key + "=" + row.stored +
                                                " in [Kestrand] of " + settingsFile +
                                                " is neither True, False nor a number"));
    }
}

TEST_F(Form1SettingsFile, UnprivilegedAReadOnlyFileIsReportedOnceForTheWholeSessionAtTheClicksStatement)
{
    // The read-only check holds only for a non-root user, since root can write a file with mode
    // 0444.
    ASSERT_NE(::geteuid(), 0u) << "run through tests/support/run-unprivileged.sh";
    // The file is made read-only after it is written, so reading it at start-up works but every
    // later write is refused.
    const std::string settingsFile = config.write("Varnowe.ini", "[Kestrand]\nSnapshot=kept\nOption1=True\n"
                                                                 "Option2=False\nOption3=False\nOption4=False\n");
    ::chmod(settingsFile.c_str(), 0444);
    StartedForm1 form(fakes.services, program.path());
    form.formLoad();
    ASSERT_EQ(fakes.messages.shown.size(), 0u) << "start-up changes nothing";

    // Each click writes some values the file already holds between the refused ones.
    form.controls().wordFromEachFileOption()->click();
    form.controls().skipEmptyBox()->click();
    form.controls().lineFromAllFilesOption()->click();
    form.controls().noRepeatBox()->click();

    // All four clicks try to write, yet only one report appears, placed at the first refused
    // click, Option3_Click at statement 100; the later refusals stay silent.
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown.front().text,
              ErrorReport::buildMessage(MainWindow::location("Option3_Click"), 100,
                                        "Permission denied: cannot write the settings file " + settingsFile +
                                            ". Changes to the settings are not saved until the file can be "
                                            "written."));
    EXPECT_EQ(checkedOption(form), 2) << "the window goes on with the choices";
    EXPECT_TRUE(form.controls().noRepeatBox()->isChecked());
}
} // namespace
