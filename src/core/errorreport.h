#pragma once

#include <string>

class Failure;

// The one report of an unexpected failure: it names the error, the procedure and the statement number, after
// which the procedure carries on with its next statement. Where the report is shown is the receiver's choice.
class ErrorReport
{
public:
    virtual ~ErrorReport() = default;

    static std::string buildMessage(const std::string &location, int line, const std::string &description);
    virtual void reportError(const std::string &location, int line, const std::string &description) = 0;
    // A failure caught by a numbered statement; its description, unless the receiver words it otherwise.
    virtual void reportFailure(const std::string &location, int line, const Failure &failure);
    // Something the user should know that failed nothing (a deal that cannot be remembered): reported as an
    // error unless the receiver tells them apart.
    virtual void reportNotice(const std::string &location, int line, const std::string &description)
    {
        reportError(location, line, description);
    }
};
