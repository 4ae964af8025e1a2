#include "app/windowerrorreport.h"

void WindowErrorReport::reportError(const std::string &location, int line, const std::string &description)
{
    try {
        MessageBoxErrorReport::reportError(location, line, description);
    } catch (...) {
        // The innermost report that failed is the statement the failure belongs to.
        if (!m_failed)
            m_failed = Place{location, line};
        throw;
    }
}

std::optional<WindowErrorReport::Place> WindowErrorReport::takeFailedReport()
{
    std::optional<Place> failed = std::move(m_failed);
    m_failed.reset();
    return failed;
}
