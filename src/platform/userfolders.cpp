#include "platform/userfolders.h"

#include "core/failure.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string homeFolder()
{
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string folderFrom(const char *variable, const char *fallbackUnderHome)
{
    const char *value = std::getenv(variable);
    std::string base = value != nullptr && value[0] == '/' ? std::string(value) : homeFolder() + fallbackUnderHome;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? std::string() : base) + "/kestrand";
}

} // namespace

std::string UserFolders::stateFolder()
{
    return folderFrom("XDG_STATE_HOME", "/.local/state");
}

std::string UserFolders::cacheFolder()
{
    return folderFrom("XDG_CACHE_HOME", "/.cache");
}

void UserFolders::makeFolder(const std::string &folder)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw Failure::fromErrno(ENOTDIR, folder);
        return;
    }
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        makeFolder(folder.substr(0, slash));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure::fromErrno(errno, folder);
}
