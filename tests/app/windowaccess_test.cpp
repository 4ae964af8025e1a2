/*
 * Checks what assistive technology and keyboard users meet in the window. Every focusable, visible
 * accessible object must have a name, both lists must present as trees, and the two clear buttons
 * must have distinct descriptions. Tab must visit each control once in a fixed order, and a focus
 * ring in the mark's colour must follow the focus. The fixture adds one file, shows and activates
 * the form as a desktop would and processes events, leaving the first focus to the form. walk
 * collects reachable objects depth first, together with a path of child indexes and names for
 * failure messages.
 */
#include "app/filelistview.h"
#include "app/focusmark.h"
#include "app/form1harness.h"
#include "app/reportview.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {
// One focusable object that walk found; path and role serve only to label failures.
struct Reached
{
    std::string path;
    QAccessible::Role role;
    QString name;
};

// Every object assistive technology can reach from the window, depth first.
void walk(QAccessibleInterface *object, const std::string &path, std::vector<Reached> &reached)
{
    const QAccessible::State state = object->state();
    // Only objects that can take the focus and are not invisible are recorded, but the walk still
    // descends into every child.
    if (state.focusable && !state.invisible)
        reached.push_back({path, object->role(), object->text(QAccessible::Name)});
    for (int i = 0; i < object->childCount(); ++i) {
        QAccessibleInterface *child = object->child(i);
        // A null child is skipped instead of walked.
        if (child)
            walk(child, path + "/" + std::to_string(i) + ":" + child->text(QAccessible::Name).toStdString(), reached);
    }
}

class WindowAccess : public ::testing::Test
{
protected:
    WindowAccess() : form(fakes)
    {
        form.formLoad();
        form.fileList().append("/home/ann/Documents/verses.txt");
        // Shown and made active as the desktop does, with no focus given by hand.
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QCoreApplication::processEvents();
    }

    FakeServices fakes;
    TestForm1 form;
};

TEST_F(WindowAccess, EveryFocusableObjectAndBothListsHaveANameAndTheTwoClearButtonsReadApart)
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(window, nullptr);
    std::vector<Reached> reached;
    walk(window, "Form1", reached);
    ASSERT_GE(reached.size(), 15u) << "two lists, nine buttons, four options";
    for (const Reached &object : reached)
        EXPECT_FALSE(object.name.trimmed().isEmpty()) << object.path << " (role " << int(object.role) << ")";

    for (QWidget *list : {static_cast<QWidget *>(form.controls().fileListView()),
                          static_cast<QWidget *>(form.controls().resultListView())}) {
        QAccessibleInterface *object = QAccessible::queryAccessibleInterface(list);
        // Both lists must present as trees to assistive technology.
        EXPECT_EQ(object->role(), QAccessible::Tree);
        EXPECT_FALSE(object->text(QAccessible::Name).isEmpty()) << list->objectName().toStdString();
    }
    QAccessibleInterface *clearFiles = QAccessible::queryAccessibleInterface(form.controls().clearFilesButton());
    QAccessibleInterface *clearResults = QAccessible::queryAccessibleInterface(form.controls().clearResultsButton());
    EXPECT_EQ(clearFiles->text(QAccessible::Description), "Clear the file list");
    EXPECT_EQ(clearResults->text(QAccessible::Description), "Clear the results");
}

// The options are one stop, as a group of choices is: Tab reaches the selected one, the arrow keys the others.
TEST_F(WindowAccess, TabReachesEveryControlOnceStartingAtTheFileListAndComesBackToIt)
{
    // The expected order is the file list, the result list, each push button in pushButtons order,
    // the first (selected) option only, and then the two check boxes.
    std::vector<QWidget *> expected = {form.controls().fileListView(), form.controls().resultListView()};
    for (QPushButton *button : form.controls().pushButtons())
        expected.push_back(button);
    expected.push_back(form.controls().lineFromEachFileOption());
    expected.push_back(form.controls().noRepeatBox());
    expected.push_back(form.controls().skipEmptyBox());

    std::vector<QWidget *> visited;
    QWidget *focused = QApplication::focusWidget();
    // The form must have put the focus on the file list by itself at start-up.
    ASSERT_EQ(focused, form.controls().fileListView());
    do {
        visited.push_back(focused);
        UserInput::key(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
    } while (focused != form.controls().fileListView() && visited.size() <= expected.size());
    EXPECT_EQ(visited, expected);

    form.controls().lineFromEachFileOption()->setFocus(Qt::TabFocusReason);
    // Down moves from the first option to the second, which the Tab pass skipped.
    UserInput::key(form.controls().lineFromEachFileOption(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form.controls().lineFromAllFilesOption());
}

TEST_F(WindowAccess, TheFocusedControlIsRingedInTheMarksColourFromTheStartAndAsTheFocusMoves)
{
    const FocusMark *mark = form.focusMark();
    ASSERT_NE(mark, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), form.controls().fileListView())
        << "the file list has the focus at the start";
    for (QWidget *control : {static_cast<QWidget *>(form.controls().fileListView()),
                             static_cast<QWidget *>(form.controls().clearResultsButton()),
                             static_cast<QWidget *>(form.controls().wordFromEachFileOption())}) {
        SCOPED_TRACE(control->objectName().toStdString());
        if (control != QApplication::focusWidget())
            control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(mark->marked(), control);
        ASSERT_TRUE(mark->isVisible());
        const QRect around(control->mapTo(&form, QPoint(0, 0)), control->size());
        // The mark must enclose the control with at least one pixel to spare on every side.
        EXPECT_TRUE(mark->geometry().contains(around.adjusted(-1, -1, 1, 1)));

        const QImage picture = form.grab().toImage();
        // The ring, half way along each edge of the control, just outside it.
        const int outside = FocusMark::Gap + 1;
        // Points Gap + 1 pixels outside each edge at its midpoint, in form coordinates.
        const QPoint ring[] = {{around.center().x(), around.top() - outside},
                               {around.center().x(), around.bottom() + outside},
                               {around.left() - outside, around.center().y()},
                               {around.right() + outside, around.center().y()}};
        // The grabbed image is in device pixels, so form coordinates are scaled before a pixel is
        // read; at ratio 2, the point (10, 5) is read at (20, 10).
        const qreal ratio = picture.devicePixelRatio();
        for (const QPoint &point : ring)
            EXPECT_EQ(picture.pixelColor((QPointF(point) * ratio).toPoint()), FocusMark::colour())
                << point.x() << "," << point.y();
    }
}
} // namespace
