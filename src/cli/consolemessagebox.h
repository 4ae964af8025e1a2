#pragma once

#include "platform/imessagebox.h"

#include <string>

// Message boxes of a tool without a window: the text goes to standard error; a question is answered Yes, as a
// script that asked for the work wants it done.
class ConsoleMessageBox : public IMessageBox
{
public:
    explicit ConsoleMessageBox(std::string prefix) : m_prefix(std::move(prefix)) {}
    int showMessage(const std::string &text, int style, const std::string &title) override;

private:
    std::string m_prefix;
};
