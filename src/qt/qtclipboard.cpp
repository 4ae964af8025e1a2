/*
 * Puts program bytes on the system clipboard as text decoded line by line; each call returns false
 * when the application has no clipboard.
 */
#include "qt/qtclipboard.h"

#include "qt/displaytext.h"

#include <QClipboard>
#include <QGuiApplication>

bool QtClipboard::clear()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    return true;
}

bool QtClipboard::setText(const std::string &bytes)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(DisplayText::fromLines(bytes));
    return true;
}
