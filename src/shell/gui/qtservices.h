#pragma once

#include "platform/gui/qtclipboard.h"
#include "platform/gui/qtdesktop.h"
#include "platform/gui/qtfiledialog.h"
#include "platform/gui/qtfolderchooser.h"
#include "platform/gui/qtinputprompt.h"
#include "platform/gui/qtmessagebox.h"
#include "platform/qteventpump.h"
#include "platform/services.h"
#include "shell/settingsstore.h"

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
    SettingsStore m_settings;
    QtClipboard m_clipboard;
    QtEventPump m_pump;
    QtDesktop m_desktop;
};
