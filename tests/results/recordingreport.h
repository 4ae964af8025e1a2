#pragma once

#include "core/errorreport.h"

#include <string>
#include <vector>

// Keeps every report instead of showing it, so a test can read the location and statement number.
class RecordingReport : public ErrorReport
{
public:
    struct Report
    {
        std::string location;
        int line;
        std::string description;
    };

    void reportError(const std::string &location, int line, const std::string &description) override
    {
        reports.push_back({location, line, description});
    }

    std::vector<Report> reports;
};
