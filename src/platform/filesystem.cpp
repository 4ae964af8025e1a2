/*
 * Answers questions about paths with stat, lstat and faccessat, and maps a path's kind to
 * attribute bits. Each query turns an empty path or a failed call into false or -1 rather than
 * throwing.
 */
#include "platform/filesystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool isHiddenName(const std::string &name)
{
    // A name starting with '.' is hidden, but '.' alone and '..' are not.
    return name.size() > 1 && name[0] == '.' && name != "..";
}

std::string baseName(std::string path)
{
    // Trailing slashes are dropped so that "dir/.cache/" still names ".cache". A bare "/" stays,
    // and its name comes out empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

bool FileSystem::fileExists(const std::string &path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::isExistingFile(const std::string &path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileSystem::isFolder(const std::string &path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int FileSystem::attributes(const std::string &path)
{
    struct stat linkStat {};
    if (path.empty() || ::lstat(path.c_str(), &linkStat) != 0)
        return -1;
    struct stat st = linkStat;
    const bool isLink = S_ISLNK(linkStat.st_mode);
    // A link whose target cannot be reached gives ReparsePoint alone, without Hidden even for a
    // dotted name.
    if (isLink && ::stat(path.c_str(), &st) != 0)
        return ReparsePoint;
    // For a link, the kind comes from stat of its target, while isLink comes from lstat.
    return attributesOf(path, isLink, S_ISDIR(st.st_mode), S_ISREG(st.st_mode));
}

int FileSystem::attributesOf(const std::string &path, bool isLink, bool isFolder, bool isRegular)
{
    int value = isLink ? ReparsePoint : 0;
    // Folder and Archive exclude each other, and a device or a FIFO gets neither.
    if (isFolder)
        value |= Folder;
    else if (isRegular)
        value |= Archive;
    if (isHiddenName(baseName(path)))
        value |= Hidden;
    return value;
}

int FileSystem::regularFileAttributes(const std::string &name)
{
    return Archive | (isHiddenName(name) ? Hidden : 0);
}

std::string FileSystem::folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    // "a/b/c" gives "a/b". A trailing slash is not stripped, so "a/b/" also gives "a/b".
    return path.substr(0, slash);
}

std::string FileSystem::nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FileSystem::canAccess(const std::string &path, int mode)
{
    // AT_EACCESS checks with the effective ids rather than the real ones.
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

void FileSystem::syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}
