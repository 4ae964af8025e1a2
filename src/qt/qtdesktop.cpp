#include "qt/qtdesktop.h"

#include "qt/displaytext.h"

#include <QDesktopServices>
#include <QUrl>

bool QtDesktop::openFolder(const std::string &folder)
{
    // False when no file manager (nor xdg-open, nor the desktop portal) takes the folder.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(DisplayText::fromPath(folder)));
}
