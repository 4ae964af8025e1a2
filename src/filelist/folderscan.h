#pragma once

#include "platform/services.h"

#include <string>
#include <unordered_map>
#include <vector>

class ErrorReport;

// The folder services behind the folder commands: the folder chooser, the breadth-first folder walk,
// the wildcard listing of one folder's files and the small tests they rely on. Nothing here touches
// the file list.
class FolderScan
{
public:
    FolderScan(const Services &services, ErrorReport &report);

    // The chosen folder without a trailing '/' (the root keeps its own), or empty text when cancelled.
    std::string browseForFolder(const std::string &title, const std::string &startFolder);
    const std::string &startFolder() const { return m_startFolder; }

    // Breadth-first walk: every entry of folderWalk ends with '/'; the subfolders the walk accepts are
    // appended level by level, in the order the file system lists them. A folder whose subfolders
    // cannot be read for want of permission (or that vanished) is removed from folderWalk. A folder
    // already entered once in this walk (the same device and inode, reached again through a link) is
    // neither entered nor listed again.
    void getSubDirectories2016(std::vector<std::string> &folderWalk, bool recurse);

    // Names (not paths) of the files in folder that match pattern, at indexes 1..n; index 0 holds an
    // empty string and is no name, so {""} means none. A missing folder gives none; other failures of
    // the enumeration throw Failure.
    static std::vector<std::string> listFolderFiles(const std::string &folder, const std::string &pattern);

    struct FileEntry
    {
        std::string name;
        // The listing itself said it is a regular file (not a link), so no probe of the path is needed.
        bool listedAsRegular = false;
    };
    // The same files as listFolderFiles, from index 0, with what the listing told about each.
    static std::vector<FileEntry> listFolderEntries(const std::string &folder, const std::string &pattern);
    // The same for a folder the last walk entered, from the listing the walk already made (a folder the walk
    // did not list is listed now).
    std::vector<FileEntry> listWalkedFolderFiles(const std::string &folder, const std::string &pattern) const;
    // '*' any run, '?' any one character, letter case ignored; "*.*" (any pattern ending ".*") also takes
    // names without a dot.
    static bool matchesPattern(const std::string &name, const std::string &pattern);

    static bool isExistingFile(const std::string &path);
    static bool isFolder(const std::string &path);
    // A name the walk refuses: a character whose Windows-1252 value is below 32, 63 ('?', also any
    // character that code page lacks) or 127 to 159.
    static bool hasUnsafeChars(const std::string &name);
    // The value of a character in Windows-1252; 63 when that code page cannot represent it.
    static int windows1252Code(char16_t character);

    static constexpr int LongPathLength = 260;

private:
    struct WalkState;
    struct ListedEntry
    {
        std::string name;
        unsigned char type; // as the directory listing gave it
    };
    void walk(std::vector<std::string> &list, bool recurse, WalkState &state);

    const Services &m_services;
    ErrorReport &m_report;
    std::string m_startFolder;
    // The non-folder entries of every folder the last walk listed, keyed by the folder's path.
    std::unordered_map<std::string, std::vector<ListedEntry>> m_walkListings;
};
