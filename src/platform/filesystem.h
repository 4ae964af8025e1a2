#pragma once

#include <string>

// Questions the program asks of the file system. None of them throws.
class FileSystem
{
public:
    enum Attribute : int { Hidden = 2, Folder = 16, Archive = 32, ReparsePoint = 1024 };

    // The path's last-modified time can be read (files and folders alike).
    static bool fileExists(const std::string &path);
    // After following links, a regular file that exists.
    static bool isExistingFile(const std::string &path);
    // A directory; a trailing '/' is allowed.
    static bool isFolder(const std::string &path);
    // Folder 16, hidden 2 (name starts with '.'), archive 32 (regular file), reparse point 1024 (symbolic link); -1
    // when the path cannot be queried.
    static int attributes(const std::string &path);
    // The attributes of a regular file (not a link) with this name, known without asking the file system.
    static int regularFileAttributes(const std::string &name);
    // The attributes of a path whose kind is already known (for a link: the kind of what it points to).
    static int attributesOf(const std::string &path, bool isLink, bool isFolder, bool isRegular);

    // The folder a path names its file in ("." for a bare name, "/" at the root) and the name in it.
    static std::string folderOf(const std::string &path);
    static std::string nameOf(const std::string &path);
    // The program may reach path for mode (R_OK, W_OK, X_OK) with its effective ids; errno tells why not.
    static bool canAccess(const std::string &path, int mode);
    // Makes the names in folder durable; a folder that cannot be synced is left as it is.
    static void syncFolder(const std::string &folder);
};
