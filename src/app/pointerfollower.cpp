/*
 * Installed as an event filter, it turns each mouse move into a pointer area for WindowPointer,
 * the window and option frame counting as background. The event is never consumed, so the watched
 * widget still gets it.
 */
#include "app/pointerfollower.h"

#include "app/windowpointer.h"
#include "platform/pointerrule.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QWidget>

PointerFollower::PointerFollower(QWidget &window, WindowPointer &pointer) : m_window(window), m_pointer(pointer) {}

bool PointerFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType())
        followMove(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    return QObject::eventFilter(watched, event);
}

void PointerFollower::followMove(QWidget *widget, QMouseEvent *event)
{
    PointerRule::Area area = PointerRule::Area::Background;
    if (widget == &m_window || widget == m_optionFrame) {
        // A move that a control passed up to its parent belongs to the control, not to the background.
        if (widget->childAt(event->position().toPoint()))
            return;
    } else {
        // Every other watched widget counts as a button; the filter tells no other kinds apart.
        area = PointerRule::Area::PushButton;
    }
    m_pointer.followMoveOver(area);
}
