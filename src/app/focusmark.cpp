/*
 * Keeps a child widget of the window laid as a ring around the focused control. follow() changes
 * which control is watched when the application's focus moves; place() sizes and raises the ring
 * from that control's geometry. The event filter calls place() again when the control or the
 * window moves, resizes, shows or hides.
 */
#include "app/focusmark.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

QColor FocusMark::colour()
{
    // Dark enough against the white window and the button face, and not a colour any control uses for itself.
    return QColor(0x00, 0x4f, 0xc4);
}

FocusMark::FocusMark(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("FocusMark"));
    // The ring lies over other controls, so it must let clicks through and never take the focus
    // itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Watching the window too re-places the ring when the whole window moves or resizes.
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    follow(window->focusWidget());
}

void FocusMark::follow(QWidget *control)
{
    // Focus in another top-level window leaves both the filter and the ring as they are.
    if (control && control->window() != window())
        return; // a box of its own has the focus; the mark stays where the window's focus will come back to
    if (m_marked)
        m_marked->removeEventFilter(this);
    // Focus on the window itself, or on nothing, marks nothing, and place() hides the ring.
    m_marked = control == window() ? nullptr : control;
    if (m_marked)
        m_marked->installEventFilter(this);
    place();
}

void FocusMark::place()
{
    // The QPointer becomes null if the marked control is deleted, which also hides the ring.
    if (!m_marked || !m_marked->isVisibleTo(window())) {
        hide();
        return;
    }
    // A margin of 3 turns a 100x20 control at (10,10) into a ring rectangle at (7,7) measuring
    // 106x26.
    const int margin = Gap + Width;
    setGeometry(
        QRect(m_marked->mapTo(window(), QPoint(0, 0)), m_marked->size()).adjusted(-margin, -margin, margin, margin));
    // Raised on every placement so controls created after the mark cannot cover it.
    raise();
    show();
    update();
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_marked || watched == window())
            place();
        break;
    default:
        break;
    }
    // Events are only observed here, never consumed.
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect outer = rect();
    // With Width 2, rings at insets 0 and 1 are filled; inset 2 stays unpainted as the gap, and
    // the control begins at inset 3.
    for (int i = 0; i < Width; ++i) {
        const QRect ring = outer.adjusted(i, i, -i, -i);
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), colour());
        painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), colour());
        painter.fillRect(QRect(ring.left(), ring.top(), 1, ring.height()), colour());
        painter.fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), colour());
    }
}
