#pragma once

#include "platform/imessagebox.h"

class QPoint;
class QSize;
class QWidget;

// Boxes owned by a window, centred on it.
class QtMessageBox : public IMessageBox
{
public:
    explicit QtMessageBox(QWidget *parent) : m_parent(parent) {}
    int showMessage(const std::string &text, int style, const std::string &title) override;

    // Where a box of size (its frame included) stands: centred on parent's window once that window is shown or
    // placed, else on the middle of the screen.
    static QPoint centredOn(const QWidget *parent, const QSize &size);

private:
    QWidget *m_parent;
};
