#include "app/form1harness.h"
#include "fakes/tempfolder.h"
#include "qt/qtsettingsstore.h"

#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>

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
    Form1SettingsFile()
    {
        program.write("Samples/verses.txt", "a verse\n");
        fakes.services.settings = &store;
    }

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
    QtSettingsStore store{QString::fromStdString(config.path())};
    FakeServices fakes;
};

TEST_F(Form1SettingsFile, AFolderInPlaceOfTheFileIsReportedOnceWithItsCauseAndTheOptionsStillWork)
{
    const std::string settingsFile = config.makeFolder("Varnowe.ini");
    StartedForm1 form(fakes.services, program.path());
    form.formLoad();

    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    const std::string &report = fakes.messages.shown.front().text;
    EXPECT_NE(report.find("Is a directory: cannot write the settings file " + settingsFile), std::string::npos)
        << report;
    EXPECT_EQ(report.find("Permission denied"), std::string::npos) << report;
    EXPECT_NE(report.find("Form_Load at line 108"), std::string::npos) << report;
    EXPECT_EQ(checkedOption(form), 1);

    form.controls().wordFromEachFileOption()->click();
    form.controls().lineFromAllFilesOption()->click();
    EXPECT_EQ(fakes.messages.shown.size(), 1u) << "told once";
    EXPECT_EQ(checkedOption(form), 2);
    EXPECT_TRUE(form.modes().isSelected(2));
}
} // namespace
