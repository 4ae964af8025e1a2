#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class FileList;

// "Add File(s)": the open dialog's picks appended to the file list.
class AddFilesCommand
{
public:
    AddFilesCommand(const Services &services, ErrorReport &report, FileList &files);
    void run();

    static std::string tooManyFilesMessage();

private:
    const Services &m_services;
    ErrorReport &m_report;
    FileList &m_files;
};
