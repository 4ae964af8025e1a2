#pragma once

#include "platform/services.h"

class ErrorReport;
class ResultList;

// The "Save Results As Text File" button.
class SaveAlignedCommand
{
public:
    // Explorer-style dialog, long file names, multiple selection, read-only box ticked; no overwrite prompt.
    static constexpr long SaveDialogFlags = 2621953;
    static constexpr const char *SaveDialogFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

    SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results);
    void run();

private:
    const Services &m_services;
    ErrorReport &m_report;
    ResultList &m_results;
};
