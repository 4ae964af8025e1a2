#pragma once

#include "platform/services.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class ErrorReport;

// The folder services behind the folder commands: the folder chooser, the breadth-first folder walk,
// the wildcard listing of one folder's files and the small tests they rely on. Nothing here touches
// the file list.
class FolderScan
{
public:
    // walkLocation is the place the error report names for the walk's failures: the caller's.
    FolderScan(const Services &services, ErrorReport &report, std::string walkLocation);

    // The chosen folder without a trailing '/' (the root keeps its own), or empty text when cancelled.
    std::string browseForFolder(const std::string &title, const std::string &startFolder);
    const std::string &startFolder() const { return m_startFolder; }

    // Breadth-first walk: every entry of folderWalk ends with '/'; the subfolders the walk accepts are
    // appended level by level, each folder's in the order of a listing (FolderListing). A folder whose
    // subfolders cannot be read for want of permission (or that vanished) is removed from folderWalk; so is a
    // folder that may be read but not searched, whose files could not be opened. A folder already entered once
    // in this walk (the same device and inode, reached again through a link) is neither entered nor listed again.
    void listSubfolders(std::vector<std::string> &folderWalk, bool recurse);
    // Whether the walk names each folder it cannot list through the error report. The window passes over
    // such folders quietly; the command line names them.
    void setReportsUnlistedFolders(bool reports) { m_reportsUnlistedFolders = reports; }

    // Names (not paths) of the files in folder that match pattern (WildcardPattern), in the order of a listing.
    // A missing folder gives none; other failures of the enumeration throw Failure.
    static std::vector<std::string> listFolderFiles(const std::string &folder, const std::string &pattern);

    struct FileEntry
    {
        std::string name;
        // The listing itself said it is a regular file (not a link), so no probe of the path is needed.
        bool listedAsRegular = false;
    };
    // The same files as listFolderFiles, with what the listing told about each.
    static std::vector<FileEntry> listFolderEntries(const std::string &folder, const std::string &pattern);

    static bool isExistingFile(const std::string &path);
    static bool isFolder(const std::string &path);

private:
    struct WalkState;
    // One level of the walk: the folders it expands, the subfolders found in them, and whether a listing began.
    struct Level
    {
        std::vector<std::string> &list;
        std::vector<std::string> found;
        bool listingStarted = false;
    };
    void walk(std::vector<std::string> &list, bool recurse, WalkState &state);
    // Lists the subfolders of one folder of the level; returns the index of an entry the failure removed.
    std::optional<std::size_t> expandFolder(const std::string &folder, WalkState &state, Level &level);
    void findSubfolders(const std::string &folder, WalkState &state, std::vector<std::string> &found);
    // The walk's failure in flight, at line, while folder was expanded.
    std::optional<std::size_t> handleFailure(int line, const std::string &folder, Level &level);
    void yieldToEvents() const;

    const Services &m_services;
    ErrorReport &m_report;
    std::string m_walkLocation;
    std::string m_startFolder;
    bool m_reportsUnlistedFolders = false;
};
