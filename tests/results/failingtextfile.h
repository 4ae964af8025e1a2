#pragma once

#include "core/failure.h"
#include "platform/replacingtextfile.h"

#include <string>

// A real output file whose Nth line (1-based) cannot be written, as on a disk that fills up partway.
class FailingTextFile : public ReplacingTextFile
{
public:
    FailingTextFile(const std::string &path, int failingLine) : ReplacingTextFile(path), m_failingLine(failingLine) {}

    static Factory failingAtLine(int failingLine, int *linesAttempted)
    {
        return [=](const std::string &path) {
            auto file = std::make_unique<FailingTextFile>(path, failingLine);
            file->m_attempted = linesAttempted;
            return file;
        };
    }

    void writeLine(std::string_view bytes) override
    {
        ++*m_attempted;
        if (*m_attempted == m_failingLine)
            throw Failure(Failure::PathFileAccessError, "Path/File access error: No space left on device");
        ReplacingTextFile::writeLine(bytes);
    }

private:
    int m_failingLine;
    int *m_attempted = nullptr;
};
