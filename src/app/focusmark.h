#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A ring around the control that has the keyboard focus, drawn over the window in a strong colour: the style's own
// mark is a thin light outline that a list does not show at all until it has a current row. It follows the focus
// within its window, and the control as the window is resized; it takes no clicks.
class FocusMark : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Gap = 1;   // between the control and the ring
    static constexpr int Width = 2; // of the ring
    static QColor colour();

    explicit FocusMark(QWidget *window);

    QWidget *marked() const { return m_marked; }
    // Stands around the control again once the window has laid its controls out anew.
    void refresh() { place(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *control);
    void place();

    QPointer<QWidget> m_marked;
};
