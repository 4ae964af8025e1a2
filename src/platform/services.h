#pragma once

#include "platform/iclipboard.h"
#include "platform/idesktop.h"
#include "platform/ieventpump.h"
#include "platform/ifiledialog.h"
#include "platform/ifolderchooser.h"
#include "platform/iinputprompt.h"
#include "platform/imessagebox.h"
#include "platform/imousepointer.h"
#include "platform/isettingsstore.h"

#include <string>

// The platform services a command may reach, gathered so the window, the command-line tool and the
// tests can hand the same logic real adapters or scripted fakes. Pointers a command does not use may
// stay null.
struct Services
{
    IMessageBox *messages = nullptr;
    IInputPrompt *prompt = nullptr;
    IFileDialog *fileDialog = nullptr;
    IFolderChooser *folderChooser = nullptr;
    ISettingsStore *settings = nullptr;
    IClipboard *clipboard = nullptr;
    IEventPump *pump = nullptr;
    IMousePointer *pointer = nullptr;
    IDesktop *desktop = nullptr;
    std::string programFolder;              // no trailing '/'
    std::string applicationTitle = "Kestrand";
};
