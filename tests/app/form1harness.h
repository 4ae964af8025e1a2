#pragma once

#include "app/mainwindow.h"
#include "fakes/fakeservices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <string>

// The window over scripted services. It counts the catalogue builds and the requests to end the program
// instead of carrying them out, so a test can look at both.
class TestForm1 : public MainWindow
{
public:
    explicit TestForm1(FakeServices &fakes, const std::string &programFolder = "/nonexistent-program-folder")
        : MainWindow(fakes.services, programFolder)
    {
    }

    int catalogueBuilds = 0;
    int endRequests = 0;

protected:
    void buildSampleCatalogue() override { ++catalogueBuilds; }
    void endProgram() override { ++endRequests; }
};

// Qt's GUI library exports this for its own test tools: a key press is offered to the shortcuts first, as the
// platform's key events are.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text = QString(), bool autorep = false, ushort count = 1);

// Input as the platform delivers it, through the application's event dispatch (filters and propagation
// included).
namespace UserInput {
inline void mouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void move(QWidget *widget, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void press(QWidget *widget, QPoint pos)
{
    mouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

inline void release(QWidget *widget, QPoint pos)
{
    mouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

inline void click(QWidget *widget, QPoint pos)
{
    press(widget, pos);
    release(widget, pos);
}

inline void doubleClick(QWidget *widget, QPoint pos)
{
    click(widget, pos);
    mouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    release(widget, pos);
}

inline void key(QWidget *widget, int qtKey)
{
    // Printable keys carry their character, as the platform's key events do.
    const QString text = qtKey >= 0x20 && qtKey < 0x7f ? QString(QChar(qtKey)).toLower() : QString();
    QKeyEvent pressed(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &pressed);
    QKeyEvent released(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &released);
}

// A key with modifiers pressed while widget has the focus: a shortcut of the active window takes it first, else the
// widget gets it. The window must be the active one, as a window the user types into is.
inline void chord(QWidget *widget, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (qt_sendShortcutOverrideEvent(widget, 0, qtKey, modifiers))
        return;
    QKeyEvent pressed(QEvent::KeyPress, qtKey, modifiers);
    QApplication::sendEvent(widget, &pressed);
    QKeyEvent released(QEvent::KeyRelease, qtKey, modifiers);
    QApplication::sendEvent(widget, &released);
}

// Makes widget's window the active one and gives widget the focus.
inline void focus(QWidget *widget)
{
    QWidget *window = widget->window();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    widget->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}
} // namespace UserInput
