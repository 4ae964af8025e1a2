#include "cli/stderrerrorreport.h"

#include "cli/usageerror.h"
#include "core/escapedtext.h"
#include "core/failure.h"

#include <cstdio>

void StderrErrorReport::write(const std::string &text)
{
    // The rows written so far go out first, so that a message stands after them where both meet.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void StderrErrorReport::fail(const std::string &description)
{
    ++m_reports;
    write("kestrand-pick: " + oneLine(description) + "\n");
}

std::string StderrErrorReport::describe(const Failure &failure)
{
    if (failure.subject().empty() || failure.reason().empty())
        return failure.description();
    return failure.subject() + ": " + failure.reason();
}

void StderrErrorReport::fail(const Failure &failure)
{
    fail(describe(failure));
}

void StderrErrorReport::refuse(const UsageError &error)
{
    ++m_reports;
    write("kestrand-pick: " + oneLine(error.text) + "\nTry 'kestrand-pick --help' for more information.\n");
}

void StderrErrorReport::reportError(const std::string &, int, const std::string &description)
{
    fail(description);
}

void StderrErrorReport::reportFailure(const std::string &, int, const Failure &failure)
{
    fail(failure);
}

void StderrErrorReport::reportNotice(const std::string &, int, const std::string &description)
{
    fail(description);
    --m_reports;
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
