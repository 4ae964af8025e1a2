/*
 * Builds the eight platform adapters around the window and hands out a Services table pointing
 * into this object, so it must outlive every table it gave.
 */
#include "qt/qtservices.h"

// Only the four dialog adapters get the window as parent; the others are default-constructed.
QtServices::QtServices(QWidget *window)
    : m_messages(window), m_prompt(window), m_fileDialog(window), m_folderChooser(window)
{
}

Services QtServices::services()
{
    Services services;
    services.messages = &m_messages;
    services.prompt = &m_prompt;
    services.fileDialog = &m_fileDialog;
    services.folderChooser = &m_folderChooser;
    services.settings = &m_settings;
    services.clipboard = &m_clipboard;
    services.pump = &m_pump;
    services.desktop = &m_desktop;
    return services;
}
