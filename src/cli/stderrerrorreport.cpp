#include "cli/stderrerrorreport.h"

#include "core/escapedtext.h"
#include "core/failure.h"

#include <cstdio>

StderrErrorReport::StderrErrorReport(std::string prefix) : m_prefix(std::move(prefix)) {}

void StderrErrorReport::reportError(const std::string &, int, const std::string &description)
{
    ++m_reports;
    const std::string text = m_prefix + oneLine(description) + "\n";
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void StderrErrorReport::reportFailure(const std::string &location, int line, const Failure &failure)
{
    if (failure.subject().empty() || failure.reason().empty()) {
        reportError(location, line, failure.description());
        return;
    }
    reportError(location, line, failure.subject() + ": " + failure.reason());
}

std::string StderrErrorReport::oneLine(const std::string &text)
{
    // A terminal would turn a stray byte of a file name into a replacement sign; spelled out it names the file.
    std::string line = EscapedText::escapeInvalidUtf8(text);
    for (char &c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

void StderrErrorReport::reportNotice(const std::string &location, int line, const std::string &description)
{
    reportError(location, line, description);
    --m_reports;
}
