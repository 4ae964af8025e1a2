#include "filelist/addfilescommand.h"

AddFilesCommand::AddFilesCommand(const Services &services, ErrorReport &report, FileList &files)
    : m_services(services), m_report(report), m_files(files)
{
}

void AddFilesCommand::pushButton1Click() {}
