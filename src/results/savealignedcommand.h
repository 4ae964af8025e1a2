#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class ResultList;

// The "Save Results As Text File" button.
class SaveAlignedCommand
{
public:
    static constexpr const char *SaveDialogFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

    // location is the place the error report names for the command's failures: the caller's.
    SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results, std::string location);
    void run();

private:
    const Services &m_services;
    ErrorReport &m_report;
    std::string m_location;
    ResultList &m_results;
};
