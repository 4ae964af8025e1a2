/*
 * Checks the window's size and placement. ScreenPlacement::placeWithin should centre the framed
 * window in a screen's available area, at the design size or shrunk to fit, and should pin it at
 * the top-left corner when even its smallest usable size does not fit. The lists, their column and
 * the buttons must follow a resize, and a list row cut by the list's edge must show whole in a
 * tooltip. The list frames must draw all four edges at the process's own scale and, in a child
 * process, at scale 1.5. The placement tests only load the form, while the resizing and frame
 * tests also show it and process events so that layout and painting are done.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "app/reportview.h"
#include "app/screenplacement.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {
// The window's designed client size; the resize test moves away from it and back.
const QSize DesignSize(536, 572);

// The screen's area that windows may take, as the desktop reports it in the window's own (scaled) pixels, and the
// frame the window manager draws around the window.
struct Screen
{
    const char *name;
    QRect available;
    // The border outside the client area; for example, TitleBar adds 4 to the width and 32 to the
    // height.
    QMargins frame;
};

void PrintTo(const Screen &c, std::ostream *os)
{
    *os << c.name;
}

class WindowPlacement : public ::testing::TestWithParam<Screen>
{
protected:
    WindowPlacement() : form(fakes) { form.formLoad(); }

    QRect framed() const
    {
        const QMargins frame = GetParam().frame;
        // The outer box: the window's position with its client size grown by the frame; for
        // example, 536x572 inside TitleBar gives 540x604.
        return QRect(form.pos(), form.size().grownBy(frame));
    }

    FakeServices fakes;
    TestForm1 form;
};

TEST_P(WindowPlacement, OpensCentredWithinTheAvailableAreaAtTheDesignSizeOrShrunkToFit)
{
    const QRect area = GetParam().available;
    ScreenPlacement::placeWithin(form, area, GetParam().frame);
    const QRect box = framed();

    EXPECT_TRUE(area.contains(box)) << "frame " << box.x() << "," << box.y() << " " << box.width() << "x"
                                    << box.height();
    // The left and right gaps may differ by at most a pixel, since an odd amount of spare space
    // cannot be split evenly.
    EXPECT_LE(std::abs((box.left() - area.left()) - (area.right() - box.right())), 1) << "centred across";
    EXPECT_LE(std::abs((box.top() - area.top()) - (area.bottom() - box.bottom())), 1) << "centred down";
    // The client size is the design size capped by the area less the frame; for "narrow", 480x900
    // less TitleBar is 476x868, giving 476x572.
    EXPECT_EQ(form.size(), DesignSize.boundedTo(area.size().shrunkBy(GetParam().frame)));
    EXPECT_EQ(form.minimumSize(), form.size()) << "never smaller than it opened";
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the user may enlarge it";
}

const QMargins NoFrame(0, 0, 0, 0);
const QMargins TitleBar(2, 30, 2, 2);

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacement,
    ::testing::Values(Screen{"full_hd", QRect(0, 0, 1920, 1050), TitleBar},
                      Screen{"panels_on_the_left_and_top", QRect(64, 32, 1216, 992), TitleBar},
                      Screen{"second_screen_to_the_right", QRect(1920, 0, 1280, 1024), NoFrame},
                      Screen{"scale_two_on_a_1024_pixel_high_screen", QRect(0, 0, 640, 512), NoFrame},
                      Screen{"scale_two_with_a_frame_and_a_top_panel", QRect(0, 14, 640, 498), TitleBar},
                      Screen{"narrow", QRect(0, 0, 480, 900), TitleBar}),
    [](const ::testing::TestParamInfo<Screen> &info) { return std::string(info.param.name); });

TEST(WindowPlacementOnATinyScreen, KeepsItsSmallestUsableSizeAndItsTopLeftCornerOnTheScreen)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    // A 300x200 area is smaller than the window's smallest usable size, so the window is not
    // centred: it keeps its top-left corner at the area's corner and extends past it.
    ScreenPlacement::placeWithin(form, QRect(10, 20, 300, 200), TitleBar);
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    EXPECT_LT(form.width(), DesignSize.width());
    EXPECT_LT(form.height(), DesignSize.height());
    EXPECT_GT(form.width(), 300);
    EXPECT_GT(form.height(), 200) << "the controls still fit in it";
}

class WindowResizing : public ::testing::Test
{
protected:
    WindowResizing() : form(fakes)
    {
        form.formLoad();
        form.show();
        QCoreApplication::processEvents();
    }

    FakeServices fakes;
    TestForm1 form;
};

TEST_F(WindowResizing, TheListsAndTheirColumnGrowWithTheWindowAndTheButtonsKeepTheirPlaces)
{
    const QRect fileList = form.controls().fileListView()->geometry();
    const QRect results = form.controls().resultListView()->geometry();
    const int column = form.controls().fileListView()->header()->sectionSize(0);
    form.resize(DesignSize + QSize(300, 200));
    QCoreApplication::processEvents();

    // With 300x200 more, the file list gains all 300 of the width and 100 of the height, and the
    // result list moves down by 100 and gains the other 100.
    EXPECT_EQ(form.controls().fileListView()->geometry(), fileList.adjusted(0, 0, 300, 100));
    EXPECT_EQ(form.controls().resultListView()->geometry(), results.adjusted(0, 100, 300, 200));
    // Each list's first column grows by the full extra width of 300.
    EXPECT_EQ(form.controls().fileListView()->header()->sectionSize(0), column + 300);
    EXPECT_EQ(form.controls().resultListView()->header()->sectionSize(0), column + 300);
    // Buttons below each list follow it down; the two columns of buttons share the new width.
    EXPECT_EQ(form.controls().addFilesButton()->geometry(), QRect(8, 143 + 100, 406, 27));
    // The two button columns split the width with an 8-pixel gap: at the design size they are 256
    // wide at x 8 and 272, and with 300 more they are 406 wide at 8 and 422.
    EXPECT_EQ(form.controls().addFolderButton()->geometry(), QRect(422, 143 + 100, 406, 27));
    EXPECT_EQ(form.controls().startButton()->geometry(), QRect(8, 335 + 100, 820, 27));
    // This button sits below the result list, so it moves down the full 200.
    EXPECT_EQ(form.controls().clearResultsButton()->geometry(), QRect(422, 538 + 200, 406, 27));
    EXPECT_EQ(form.controls().optionFrame()->geometry(), QRect(8, 208 + 100, 820, 119));

    // Shrinking back restores the design geometry exactly.
    form.resize(DesignSize);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.controls().fileListView()->geometry(), fileList) << "back at the design";
    EXPECT_EQ(form.controls().addFolderButton()->geometry(), QRect(272, 143, 256, 27));
    EXPECT_EQ(form.controls().fileListView()->header()->sectionSize(0), column);
}

TEST_F(WindowResizing, ARowCutAtTheListsEdgeShowsWholeInATooltip)
{
    // A path far wider than the list, so its row is cut at the list's edge.
    const std::string longRow = "/home/someone/" + std::string(120, 'x') + "/the end.txt";
    form.fileList().appendMany({"short.txt", longRow});
    form.controls().fileListView()->doItemsLayout();
    QWidget *rows = form.controls().fileListView()->viewport();
    auto tipAt = [&](int row) {
        // Hiding any tip first means isVisible reports only a tip that this help event showed.
        QToolTip::hideText();
        const QPoint at = form.controls()
                              .fileListView()
                              ->visualRect(form.controls().fileListView()->model()->index(row - 1, 0))
                              .center();
        // A ToolTip help event at x = 4 on the row's midline, as a resting pointer would send.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, at.y()), rows->mapToGlobal(QPoint(4, at.y())));
        QApplication::sendEvent(rows, &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };

    EXPECT_EQ(tipAt(2), longRow);
    EXPECT_EQ(tipAt(1), form.controls().fileListView()->toolTip().toStdString())
        << "a whole row shows the list's own tip";
    // A 3000-pixel column no longer cuts the text, but the viewport edge still does.
    form.controls().fileListView()->header()->resizeSection(0, 3000);
    QCoreApplication::processEvents();
    EXPECT_EQ(tipAt(2), longRow) << "the column is wide enough now, but the list's edge cuts the row";
    // Scrolling 40 pixels sideways hides the start of even the short row.
    form.controls().fileListView()->horizontalScrollBar()->setValue(40);
    ASSERT_EQ(form.controls().fileListView()->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(tipAt(1), "short.txt") << "scrolled sideways, its start is cut";
    // Hides the last tip so it does not stay on screen.
    QToolTip::hideText();
}

// Whether a line of the frame's colour runs across the list's edge at the middle of each side, looked for in the
// screen pixels either side of where the edge falls on the screen.
struct FrameEdges
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
};

// Grabs the window and looks for a dark pixel, with a grey level below 0xe0, across each of the
// list's four edges at the middle of that side.
FrameEdges drawnEdges(QWidget *window, QWidget *list)
{
    const QImage shot = window->grab().toImage();
    // The ratio converts window coordinates to pixels of the grabbed image, and lround picks the
    // nearest pixel at fractional scales such as 1.5.
    const double ratio = shot.devicePixelRatio();
    const QRect place(list->mapTo(window, QPoint(0, 0)), list->size());
    const auto dark = [&shot](int x, int y) {
        // Points outside the image count as not dark.
        return x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && qGray(shot.pixel(x, y)) < 0xe0;
    };
    const auto across = [&](int fixed, bool vertical, int middle) {
        // The edge at fixed (in the window's pixels), one screen pixel either side of where it falls.
        const int at = int(std::lround(fixed * ratio));
        for (int step = -1; step <= 1; ++step) {
            // Pixels at - 1 to at + 1 are checked, so rounding at a fractional scale cannot miss a
            // one-pixel line; at 1.5, an edge at 101 falls at 151.5, which rounds to 152, so
            // pixels 151 to 153 are checked.
            if (vertical ? dark(at + step, middle) : dark(middle, at + step))
                return true;
        }
        return false;
    };
    const int middleX = int(std::lround(place.center().x() * ratio));
    const int middleY = int(std::lround(place.center().y() * ratio));
    FrameEdges edges;
    edges.top = across(place.top(), false, middleX);
    // Bottom and right use top + height and left + width, one past the list's last row and column,
    // because QRect's bottom() and right() are one less than that.
    edges.bottom = across(place.top() + place.height(), false, middleX);
    edges.left = across(place.left(), true, middleY);
    edges.right = across(place.left() + place.width(), true, middleY);
    return edges;
}

// At whatever scale the process runs: the scale factor of 1.5 runs it in a process of its own (below).
TEST(ListFrame, AllFourEdgesAreDrawnAtThisScale)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.show();
    QCoreApplication::processEvents();
    for (QWidget *list : {static_cast<QWidget *>(form.controls().resultListView()),
                          static_cast<QWidget *>(form.controls().fileListView())}) {
        SCOPED_TRACE(list->objectName().toStdString());
        const FrameEdges edges = drawnEdges(&form, list);
        EXPECT_TRUE(edges.top);
        EXPECT_TRUE(edges.bottom);
        EXPECT_TRUE(edges.left);
        EXPECT_TRUE(edges.right);
    }
}

TEST(ListFrame, AllFourEdgesAreDrawnAtScaleOneAndAHalf)
{
    // The scale factor is read once, as the application starts: this same test program, started again.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_SCALE_FACTOR is set to 1.5 with the offscreen platform, and any inherited
    // QT_SCREEN_SCALE_FACTORS is removed so that only the one factor applies.
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child runs only the frame test, at its own scale.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ListFrame.AllFourEdgesAreDrawnAtThisScale")});
    // -1 waits without a time limit.
    ASSERT_TRUE(child.waitForFinished(-1));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output;
    // The output must report one test passed, because a filter that matched no test would still
    // exit with code 0.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
} // namespace
