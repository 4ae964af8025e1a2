#pragma once

#include "core/errorreport.h"

#include <string>

// The command line's error report: one line per failure on standard error instead of a message box, and a
// count so the tool can say in its exit status whether anything failed.
class StderrErrorReport : public ErrorReport
{
public:
    explicit StderrErrorReport(std::string prefix);

    void reportError(const std::string &location, int line, const std::string &description) override;
    // A file's failure as head or grep word it, "NAME: REASON" in the system's wording, where it has both.
    void reportFailure(const std::string &location, int line, const Failure &failure) override;
    // Written like an error, but not counted in reports().
    void reportNotice(const std::string &location, int line, const std::string &description) override;
    int reports() const { return m_reports; }

    // text on one line: line breaks become spaces, and bytes that are not valid UTF-8 are spelled out as \xhh.
    static std::string oneLine(const std::string &text);

private:
    std::string m_prefix;
    int m_reports = 0;
};
