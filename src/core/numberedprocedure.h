#pragma once

#include "core/errorreport.h"

#include <string>
#include <utility>

// Guards the numbered statements of one procedure: a statement that fails is reported with the
// procedure's location text and its number, and the procedure goes on with its next statement.
class NumberedProcedure
{
public:
    NumberedProcedure(ErrorReport &report, std::string location) : m_report(report), m_location(std::move(location)) {}

    // Runs one statement; false when it failed (and was reported).
    template <typename Statement> bool run(int line, Statement &&statement)
    {
        try {
            std::forward<Statement>(statement)();
            return true;
        } catch (...) {
            report(line);
            return false;
        }
    }

    const std::string &location() const { return m_location; }
    int failures() const { return m_failures; }

private:
    void report(int line); // describes the exception in flight

    ErrorReport &m_report;
    std::string m_location;
    int m_failures = 0;
};
