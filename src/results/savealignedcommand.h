#pragma once

#include "platform/services.h"

class ErrorReport;
class ResultList;

// The "Save Results As Text File" button.
class SaveAlignedCommand
{
public:
    SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results);
    void pushButton6Click();

private:
    const Services &m_services;
    ErrorReport &m_report;
    ResultList &m_results;
};
