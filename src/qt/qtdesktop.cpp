#include "qt/qtdesktop.h"

#include "qt/displaytext.h"

#include <QDesktopServices>
#include <QUrl>

void QtDesktop::openFolder(const std::string &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(DisplayText::fromPath(folder)));
}
