#pragma once

#include <QObject>

class QGroupBox;
class QMouseEvent;
class QWidget;
class WindowPointer;

// Watches the mouse moves over the window's background, its option frame and its buttons, and lets the pointer
// follow them: the hand over a button, the arrow back over the background.
class PointerFollower : public QObject
{
public:
    PointerFollower(QWidget &window, WindowPointer &pointer);

    // The frame counts as background, like the window around it; set once the controls exist.
    void setOptionFrame(QGroupBox *frame) { m_optionFrame = frame; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followMove(QWidget *widget, QMouseEvent *event);

    QWidget &m_window;
    WindowPointer &m_pointer;
    QGroupBox *m_optionFrame = nullptr;
};
