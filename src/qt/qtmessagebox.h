#pragma once

#include "platform/imessagebox.h"

class QWidget;

class QtMessageBox : public IMessageBox
{
public:
    explicit QtMessageBox(QWidget *parent) : m_parent(parent) {}
    int showMessage(const std::string &text, int style, const std::string &title) override;

private:
    QWidget *m_parent;
};
