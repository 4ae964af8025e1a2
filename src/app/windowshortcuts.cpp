/*
 * Gives the window's buttons keyboard shortcuts, writes each button's keys into its tooltip, and
 * adds the list views' key gestures to their tooltips. attach decides which keys go to which
 * button. bind makes one window-wide QShortcut per key, wires it to the button's click and names
 * the keys. appendToTip joins text onto whatever tooltip the widget already has.
 */
#include "app/windowshortcuts.h"

#include "app/filelistview.h"
#include "app/reportview.h"
#include "app/windowcontrols.h"

#include <QPushButton>
#include <QShortcut>
#include <QStringList>

void WindowShortcuts::attach(QWidget *window, const WindowControls &controls)
{
    bind(window, controls.addFilesButton(), {QKeySequence(Qt::CTRL | Qt::Key_O)});
    bind(window, controls.addFolderButton(), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)});
    // The start button has two keys, so its tooltip gets "Shortcuts: " and then both names joined
    // by ", ". Every other button has one key and gets "Shortcut: ".
    bind(window, controls.startButton(), {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return)});
    bind(window, controls.saveTextButton(), {QKeySequence(Qt::CTRL | Qt::Key_S)});
    bind(window, controls.saveCommaButton(), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    bind(window, controls.copyResultsButton(), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});

    appendToTip(controls.fileListView(), QStringLiteral("Shortcut: Delete removes the selected file."));
    appendToTip(controls.resultListView(), QStringLiteral("Shortcuts: Delete removes the selected row, Ctrl+A selects "
                                                          "all rows, Ctrl+C copies the selected rows."));
}

void WindowShortcuts::bind(QWidget *window, QAbstractButton *button, const QList<QKeySequence> &keys)
{
    QStringList names;
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, window);
        // Qt::WindowShortcut fires while the window is active, whichever widget has the focus, so
        // the key works without the button being focused.
        shortcut->setContext(Qt::WindowShortcut);
        // click() does nothing while the button is disabled, so the key follows the button's state.
        QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        names.append(key.toString(QKeySequence::NativeText));
    }
    appendToTip(button, (names.size() == 1 ? QStringLiteral("Shortcut: ") : QStringLiteral("Shortcuts: ")) +
                            names.join(QStringLiteral(", ")));
}

void WindowShortcuts::appendToTip(QWidget *widget, const QString &addition)
{
    const QString tip = widget->toolTip();
    widget->setToolTip(tip.isEmpty() ? addition : tip + QLatin1Char(' ') + addition);
}
