#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class FileList;

// "Add File(s)": the open dialog's picks appended to the file list.
class AddFilesCommand
{
public:
    // location is the place the error report names for the command's failures: the caller's.
    AddFilesCommand(const Services &services, ErrorReport &report, FileList &files, std::string location);
    void run();

private:
    const Services &m_services;
    ErrorReport &m_report;
    std::string m_location;
    FileList &m_files;
};
