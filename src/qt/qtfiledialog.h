#pragma once

#include "platform/ifiledialog.h"

class QWidget;

class QtFileDialog : public IFileDialog
{
public:
    explicit QtFileDialog(QWidget *parent) : m_parent(parent) {}
    std::string showOpen(const FileDialogSettings &settings) override;
    std::string showSave(const FileDialogSettings &settings) override;

private:
    QWidget *m_parent;
};
