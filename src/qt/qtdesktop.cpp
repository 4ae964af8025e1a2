#include "qt/qtdesktop.h"

#include "qt/displaytext.h"

#include <QDesktopServices>
#include <QUrl>

bool QtDesktop::openFolder(const std::string &folder)
{
    // False when no file manager (nor xdg-open, nor the desktop portal) takes the folder.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(DisplayText::fromPath(folder)));
}

bool QtDesktop::openFile(const std::string &file)
{
    // A text file goes to the desktop's default program for text: its editor.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(DisplayText::fromPath(file)));
}
