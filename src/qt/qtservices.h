#pragma once

#include "platform/services.h"
#include "qt/qtclipboard.h"
#include "qt/qtdesktop.h"
#include "qt/qteventpump.h"
#include "qt/qtfiledialog.h"
#include "qt/qtfolderchooser.h"
#include "qt/qtinputprompt.h"
#include "qt/qtmessagebox.h"
#include "qt/qtsettingsstore.h"

class QWidget;

// The real platform adapters of the running program, with the window as the parent of its dialogs.
class QtServices
{
public:
    explicit QtServices(QWidget *window);
    QtServices(const QtServices &) = delete;
    QtServices &operator=(const QtServices &) = delete;

    // Every adapter wired in; the pointer is left to the window, which owns it.
    Services services();

private:
    QtMessageBox m_messages;
    QtInputPrompt m_prompt;
    QtFileDialog m_fileDialog;
    QtFolderChooser m_folderChooser;
    QtSettingsStore m_settings;
    QtClipboard m_clipboard;
    QtEventPump m_pump;
    QtDesktop m_desktop;
};
