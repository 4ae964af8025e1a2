/*
 * Asks for an existing folder with Qt's dialog; a cancel gives an empty string, otherwise the
 * cleaned path in file-name encoding.
 */
#include "qt/qtfolderchooser.h"

#include "qt/displaytext.h"

#include <QDir>
#include <QFileDialog>

std::string QtFolderChooser::chooseFolder(const std::string &title, const std::string &startFolder)
{
    const QString folder =
        QFileDialog::getExistingDirectory(m_parent, DisplayText::fromBytes(title), DisplayText::fromPath(startFolder));
    if (folder.isEmpty())
        return {};
    return DisplayText::toPath(QDir::cleanPath(folder));
}
