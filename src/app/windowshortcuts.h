#pragma once

#include <QKeySequence>
#include <QList>

class QAbstractButton;
class QWidget;
class WindowControls;

// The keys that stand in for the window's buttons, each named in its button's tooltip, and the list gestures by key
// named in the lists' tooltips. A key does what a click on its button does, and nothing while the button is disabled.
class WindowShortcuts
{
public:
    static void attach(QWidget *window, const WindowControls &controls);

private:
    static void bind(QWidget *window, QAbstractButton *button, const QList<QKeySequence> &keys);
    // The tooltip's text so far, then the addition.
    static void appendToTip(QWidget *widget, const QString &addition);
};
