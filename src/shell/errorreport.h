#pragma once

#include <string>

class IMessageBox;

// The one report of an unexpected failure: a warning box naming the error, the procedure and the
// statement number, after which the procedure carries on with its next statement.
class ErrorReport
{
public:
    explicit ErrorReport(IMessageBox &messages);
    virtual ~ErrorReport() = default;

    static std::string buildMessage(const std::string &location, int line, const std::string &description);
    virtual void reportError(const std::string &location, int line, const std::string &description);

private:
    IMessageBox &m_messages;
};
