#include "filelist/addfoldercommand.h"

AddFolderCommand::AddFolderCommand(const Services &services, ErrorReport &report, FileList &files)
    : m_services(services), m_report(report), m_files(files)
{
}

void AddFolderCommand::pushButton4Click() {}
void AddFolderCommand::addFolderTree(const std::string &, const std::string &) {}
void AddFolderCommand::dropPaths(const std::vector<std::string> &) {}
