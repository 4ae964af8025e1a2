#pragma once

#include "platform/services.h"

class ErrorReport;
class ResultList;

// The "Copy Results To Clipboard" button.
class CopyToClipboardCommand
{
public:
    CopyToClipboardCommand(const Services &services, ErrorReport &report, ResultList &results);
    void run();

private:
    const Services &m_services;
    ErrorReport &m_report;
    ResultList &m_results;
};
