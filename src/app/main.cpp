#include "app/commandline.h"
#include "app/endingsignalwatch.h"
#include "app/mainwindow.h"
#include "app/screenplacement.h"
#include "app/windowlanguage.h"
#include "core/productinfo.h"
#include "platform/replacingtextfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <signal.h>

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
    // Ctrl+C in the starting terminal, a closed session or a kill leave no temporary save behind, and a save past
    // a file-size limit fails with its reason. The toolkit's own threads start with those signals held, so that
    // they reach this thread, which holds them itself while a save is copied into place.
    ReplacingTextFile::removeUnfinishedFileOnEndingSignals();
    sigset_t ending;
    sigset_t before;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    QApplication app(argc, argv);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // From here on those signals close the window as the user would: the settings stay stored and the program
    // ends with status 0.
    EndingSignalWatch endingSignals;
    QApplication::setApplicationName(ProductInfo::Name);
    QApplication::setApplicationVersion(ProductInfo::Version);

    // The system's locale chooses the window's language; without a translation for it the window speaks English.
    const WindowLanguage language(QLocale::system());

    // The program's own files lie beside the executable, wherever it was started from.
    const QString programFolder = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    MainWindow window(QFile::encodeName(programFolder).toStdString());
    // Placed before start-up runs, so a box it opens stands centred on where the window will be.
    ScreenPlacement::centreOnScreen(window);
    QObject::connect(&endingSignals, &EndingSignalWatch::endRequested, &window, [&window] { window.close(); });
    window.formLoad();
    window.show();
    // What the toolkit left of the command line names files and folders to list.
    window.addCommandLinePaths(CommandLine::paths(argc, argv, QFile::encodeName(QDir::currentPath()).toStdString()));
    return app.exec();
}
