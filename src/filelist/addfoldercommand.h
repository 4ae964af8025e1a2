#pragma once

#include "platform/services.h"

#include <string>
#include <vector>

class ErrorReport;
class FileList;

// "Add All File(s) In Folder" and the drop intake of the file list.
class AddFolderCommand
{
public:
    AddFolderCommand(const Services &services, ErrorReport &report, FileList &files);
    void pushButton4Click();
    // Every matching file of the tree below folder (no trailing '/'), breadth-first, appended to the list.
    void addFolderTree(const std::string &folder, const std::string &pattern);
    // Dropped paths in the drop's order: folders are walked with "*.*", anything else appended unchanged.
    void dropPaths(const std::vector<std::string> &paths);

private:
    const Services &m_services;
    ErrorReport &m_report;
    FileList &m_files;
};
