#include "app/mainwindow.h"
#include "app/filelistview.h"
#include "app/listmenus.h"
#include "app/runstatusline.h"
#include "fakes/tempfolder.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The real window, with its real dialogs, settings and clipboard, on a real (virtual) X server: run by
// tests/e2e/real_window_controls_test.sh under an Xvfb of its own. The pointer and the keys go through the X server
// (xdotool), as a user's do. Skipped on any other platform.
namespace {
class RealForm : public MainWindow
{
public:
    using MainWindow::MainWindow;

protected:
    void buildSampleCatalogue() override {}
    void endProgram() override {}
};

class RealWindowControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the X platform: run by real_window_controls_test.sh under Xvfb";
    }

    // Passes events until the condition holds; false after half a minute without it.
    static bool eventually(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(30000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    static void xdotool(const QStringList &arguments)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
    }

    static void clickAt(QWidget *widget, QPoint local, int button = 1)
    {
        const QPoint global = widget->mapToGlobal(local);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                 QString::number(global.y()), QStringLiteral("click"), QString::number(button)});
    }

    static void click(QWidget *widget) { clickAt(widget, widget->rect().center()); }

    // A check box is clicked on its box, at its left end.
    static void clickBox(QCheckBox *box) { clickAt(box, QPoint(8, box->height() / 2)); }
};

TEST_F(RealWindowControls, PicksRepeatsSourcesStatusAndTheDealDriveARunAsTheListsAndLinesTell)
{
    TempFolder files;
    const std::vector<std::string> lines = {"alpha", "beta", "gamma"};
    const std::string path = files.write("lines.txt", "alpha\nbeta\ngamma\n");
    RealForm form(KESTRAND_PROGRAM_DIR);
    form.formLoad();
    form.show();
    ASSERT_TRUE(eventually([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
    form.fileList().append(path);

    // Two picks, typed into the count box.
    QSpinBox *count = form.pickControls().countBox();
    click(count);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("2")});
    ASSERT_TRUE(eventually([&] { return count->value() == 2; })) << "the count box holds " << count->value();
    EXPECT_EQ(form.controls().lineFromEachFileOption()->text().toStdString(), "Extract 2 lines from each file");

    clickBox(form.pickControls().repeatBox());
    clickBox(form.pickControls().sourceBox());
    ASSERT_TRUE(eventually([&] {
        return form.pickControls().repeatBox()->isChecked() && form.pickControls().sourceBox()->isChecked();
    }));

    click(form.controls().startButton());
    ASSERT_TRUE(eventually([&] { return form.statusLine()->text().startsWith(QStringLiteral("2 rows from 1 file in ")); }))
        << form.statusLine()->text().toStdString();
    const std::vector<std::string> rows = form.resultList().snapshot();
    ASSERT_EQ(rows.size(), 2u);
    for (const std::string &row : rows) {
        // FILE:LINE:TEXT, the text being that line of the file.
        ASSERT_EQ(row.rfind(path + ":", 0), 0u) << row;
        const std::string rest = row.substr(path.size() + 1);
        const std::size_t colon = rest.find(':');
        ASSERT_NE(colon, std::string::npos) << row;
        const int line = std::stoi(rest.substr(0, colon));
        ASSERT_GE(line, 1) << row;
        ASSERT_LE(line, 3) << row;
        EXPECT_EQ(rest.substr(colon + 1), lines[size_t(line - 1)]) << row;
    }
    EXPECT_FALSE(form.statusLine()->stopButton()->isVisible()) << "Stop shows only while a run goes on";

    // The deal: without repeats, two of the three lines dealt, then the deal started over from the file's menu.
    clickBox(form.pickControls().repeatBox());
    clickBox(form.controls().noRepeatBox());
    QCheckBox *deal = form.controls().noRepeatBox();
    ASSERT_TRUE(eventually([&] { return !form.pickControls().repeatBox()->isChecked() && deal->isChecked(); }));
    EXPECT_TRUE(deal->text().endsWith(QStringLiteral("\n(round 1, 3 of 3 left)"))) << deal->text().toStdString();
    click(form.controls().startButton());
    ASSERT_TRUE(eventually([&] { return deal->text().endsWith(QStringLiteral("\n(round 1, 1 of 3 left)")); }))
        << deal->text().toStdString();
    EXPECT_TRUE(form.statusLine()->text().startsWith(QStringLiteral("2 rows from 1 file in ")))
        << form.statusLine()->text().toStdString();

    QWidget *fileRows = form.controls().fileListView()->viewport();
    clickAt(fileRows, QPoint(20, 8), 3);
    QMenu *menu = form.findChild<QMenu *>(QStringLiteral("FileMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(eventually([&] { return menu->isVisible(); }));
    QAction *reset = form.listMenus()->resetDealAction();
    ASSERT_TRUE(reset->isEnabled());
    clickAt(menu, menu->actionGeometry(reset).center());
    ASSERT_TRUE(eventually([&] { return deal->text().endsWith(QStringLiteral("\n(round 1, 3 of 3 left)")); }))
        << deal->text().toStdString();
}
} // namespace
