#include "app/commandline.h"
#include "app/mainwindow.h"
#include "core/productinfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "kestrand: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                             "start it from a desktop session, or use kestrand-pick\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductInfo::Name);
    QApplication::setApplicationVersion(ProductInfo::Version);

    // The program's own files lie beside the executable, wherever it was started from.
    const QString programFolder = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    MainWindow window(QFile::encodeName(programFolder).toStdString());
    window.formLoad();
    window.centreOnScreen();
    window.show();
    // What the toolkit left of the command line names files and folders to list.
    window.addCommandLinePaths(CommandLine::paths(argc, argv, QFile::encodeName(QDir::currentPath()).toStdString()));
    return app.exec();
}
