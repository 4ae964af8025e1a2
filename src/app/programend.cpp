#include "app/programend.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

void ProgramEnd::endNow(int status)
{
    // Unwinding to main instead would wait for a long save or folder walk to finish, and freeing lists of millions
    // of rows one by one takes longer than the user waits for a closed window.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && (clipboard->ownsClipboard() || clipboard->ownsSelection())) {
        // The application object lives in main's frame, which is never returned to either. It is taken down here,
        // once, so the platform hands the clipboard over (on X11 the CLIPBOARD_MANAGER / SAVE_TARGETS convention);
        // nothing touches it afterwards.
        QCoreApplication::instance()->~QCoreApplication();
    }
    std::fflush(nullptr);
    std::_Exit(status);
}
