#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class ResultList;

// The "Save As Comma Delimited" button.
class SaveCommaCommand
{
public:
    // location is the place the error report names for the command's failures: the caller's.
    SaveCommaCommand(const Services &services, ErrorReport &report, ResultList &results, std::string location);
    void run();

private:
    const Services &m_services;
    ErrorReport &m_report;
    std::string m_location;
    ResultList &m_results;
};
