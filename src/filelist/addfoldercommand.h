#pragma once

#include "filelist/folderscan.h"
#include "platform/services.h"

#include <string>
#include <vector>

class ErrorReport;
class FileList;
class NumberedProcedure;

// "Add All File(s) In Folder" and the drop intake of the file list.
class AddFolderCommand
{
public:
    // location is the place the error report names for the command's failures, walkLocation the one it names for
    // the folder walk's: both the caller's.
    AddFolderCommand(const Services &services, ErrorReport &report, FileList &files, std::string location,
                     std::string walkLocation);
    void run();
    // Every matching file of the tree below folder (no trailing '/'), breadth-first, appended to the list.
    void addFolderTree(const std::string &folder, const std::string &pattern);
    // Dropped paths in the drop's order: folders are walked with "*.*", anything else appended unchanged.
    void dropPaths(const std::vector<std::string> &paths);

    // Whether a folder that cannot be walked is named through the error report: a starting folder that is
    // missing or no folder, and every folder of the tree that cannot be listed. The command line names them;
    // the window passes over unreadable subfolders quietly, as it always has.
    void setReportsUnreadableFolders(bool reports);

    // The folder chosen last by this command.
    const std::string &lastFolder() const { return m_lastFolder; }

    static std::string extensionPrompt();

private:
    // With proc, each failing step is reported and the rest goes on; without, failing steps are passed over quietly.
    void addFolderTree(const std::string &folder, const std::string &pattern, NumberedProcedure *proc);
    // False, and the reason named, when the folder to walk is missing or is no folder.
    bool checkStartingFolder(const std::string &folder);
    std::string readSetting(const std::string &key, const std::string &defaultValue) const;
    void writeSetting(const std::string &key, const std::string &text) const;

    const Services &m_services;
    ErrorReport &m_report;
    std::string m_location;
    FileList &m_files;
    FolderScan m_scan;
    std::string m_lastFolder;
    bool m_reportsUnreadableFolders = false;
};
