#pragma once

#include "platform/services.h"

class ErrorReport;
class ResultList;

// The "Save As Comma Delimited" button.
class SaveCommaCommand
{
public:
    SaveCommaCommand(const Services &services, ErrorReport &report, ResultList &results);
    void run();

private:
    const Services &m_services;
    ErrorReport &m_report;
    ResultList &m_results;
};
