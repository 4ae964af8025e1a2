#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class ResultList;

// The "Copy Results To Clipboard" button.
class CopyToClipboardCommand
{
public:
    // location is the place the error report names for the command's failures: the caller's.
    CopyToClipboardCommand(const Services &services, ErrorReport &report, ResultList &results, std::string location);
    void run();

private:
    const Services &m_services;
    ErrorReport &m_report;
    std::string m_location;
    ResultList &m_results;
};
