/*
 * Shows each reported error in an exclamation box captioned "Application Error", through the
 * message box it was given.
 */
#include "platform/messageboxerrorreport.h"

#include "platform/imessagebox.h"

void MessageBoxErrorReport::reportError(const std::string &location, int line, const std::string &description)
{
    m_messages.showMessage(buildMessage(location, line, description), IMessageBox::Exclamation, "Application Error");
}
