#pragma once

#include "app/form1.h"
#include "fakes/fakeservices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <string>

// The window over scripted services. It counts the catalogue builds and the requests to end the program
// instead of carrying them out, so a test can look at both.
class TestForm1 : public Form1
{
public:
    explicit TestForm1(FakeServices &fakes, const std::string &programFolder = "/nonexistent-program-folder")
        : Form1(fakes.services, programFolder)
    {
    }

    int catalogueBuilds = 0;
    int endRequests = 0;

protected:
    void buildSampleCatalogue() override { ++catalogueBuilds; }
    void endProgram() override { ++endRequests; }
};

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
} // namespace UserInput
