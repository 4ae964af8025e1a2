#pragma once

#include "platform/messageboxerrorreport.h"

#include <optional>
#include <string>

// The window's error report, which remembers the numbered statement whose report could not be shown (the box
// itself failed, memory ran out). That failure escapes the statement's procedure; the window's last guard reports
// it at that same statement, the one that failed.
class WindowErrorReport : public MessageBoxErrorReport
{
public:
    struct Place
    {
        std::string location;
        int line;
    };

    using MessageBoxErrorReport::MessageBoxErrorReport;

    void reportError(const std::string &location, int line, const std::string &description) override;

    // The statement whose report failed since the last call, if one did; forgotten once taken.
    std::optional<Place> takeFailedReport();

private:
    std::optional<Place> m_failed;
};
