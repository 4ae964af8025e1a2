#pragma once

#include "core/errorreport.h"

#include <string>

struct UsageError;

// kestrand-pick's one writer to standard error: every message is one line "kestrand-pick: ...", a file's failure
// as head or grep word it ("NAME: REASON", in the system's wording), a usage error followed by the hint to --help.
// It counts what it reported, so the tool can say in its exit status whether anything failed. The engine's
// reports come in through ErrorReport; their procedure names and statement numbers are the window's and are not
// shown here.
class StderrErrorReport : public ErrorReport
{
public:
    void reportError(const std::string &location, int line, const std::string &description) override;
    void reportFailure(const std::string &location, int line, const Failure &failure) override;
    // Written like an error, but not counted in reports().
    void reportNotice(const std::string &location, int line, const std::string &description) override;

    // The tool's own words on something that failed.
    void fail(const std::string &description);
    void fail(const Failure &failure);
    void refuse(const UsageError &error);
    int reports() const { return m_reports; }

    // A failure as the tool words it: "NAME: REASON" where it has both, else its description.
    static std::string describe(const Failure &failure);
    // text on one line: line breaks become spaces, and bytes that are not valid UTF-8 are spelled out as \xhh.
    static std::string oneLine(const std::string &text);

private:
    void write(const std::string &text);

    int m_reports = 0;
};
