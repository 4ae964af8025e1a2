/*
 * Owns one of each fake and points a Services bundle at them, so code under test receives the
 * bundle while tests script and inspect the fakes directly.
 */
#pragma once

#include "fakes/fakeclipboard.h"
#include "fakes/fakedesktop.h"
#include "fakes/fakeeventpump.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakefolderchooser.h"
#include "fakes/fakeinputprompt.h"
#include "fakes/fakemessagebox.h"
#include "fakes/fakemousepointer.h"
#include "fakes/memorysettingsstore.h"
#include "platform/services.h"

// Every service as a scripted fake, wired into one Services bundle.
class FakeServices
{
public:
    FakeServices()
    {
        services.messages = &messages;
        services.prompt = &prompt;
        services.fileDialog = &fileDialog;
        services.folderChooser = &folderChooser;
        services.settings = &settings;
        services.clipboard = &clipboard;
        services.pump = &pump;
        services.pointer = &pointer;
        services.desktop = &desktop;
        // The program folder is a path that does not exist.
        services.programFolder = "/nonexistent-program-folder";
    }
    // Copying is deleted because services points at this object's own members, so a copy would
    // still point at the original's fakes.
    FakeServices(const FakeServices &) = delete;
    FakeServices &operator=(const FakeServices &) = delete;

    FakeMessageBox messages;
    FakeInputPrompt prompt;
    FakeFileDialog fileDialog;
    FakeFolderChooser folderChooser;
    MemorySettingsStore settings;
    FakeClipboard clipboard;
    FakeEventPump pump;
    FakeMousePointer pointer;
    FakeDesktop desktop;
    Services services;
};
