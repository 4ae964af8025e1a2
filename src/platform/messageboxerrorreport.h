#pragma once

#include "core/errorreport.h"

class IMessageBox;

// The window's error report: a warning box captioned "Application Error".
class MessageBoxErrorReport : public ErrorReport
{
public:
    explicit MessageBoxErrorReport(IMessageBox &messages) : m_messages(messages) {}

    void reportError(const std::string &location, int line, const std::string &description) override;

private:
    IMessageBox &m_messages;
};
