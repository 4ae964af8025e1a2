/*
 * Folder chooser adapter whose dialog opens over the given parent widget.
 */
#pragma once

#include "platform/ifolderchooser.h"

class QWidget;

class QtFolderChooser : public IFolderChooser
{
public:
    explicit QtFolderChooser(QWidget *parent) : m_parent(parent) {}
    std::string chooseFolder(const std::string &title, const std::string &startFolder) override;

private:
    QWidget *m_parent;
};
