/*
 * Works out the program's state and cache folders from XDG variables or the home folder, gives the
 * help text describing that rule, and creates folders. Both folder getters and both rule texts
 * read the same BaseFolder pair of variable name and home-relative default, so each path and its
 * description come from one place.
 */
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
    // A relative or empty $HOME falls through to the password database; with neither, the root
    // folder.
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// A base folder: the variable naming it, and where it is under the home folder when the variable does not.
struct BaseFolder
{
    const char *variable;
    const char *underHome;
};

constexpr BaseFolder State{"XDG_STATE_HOME", "/.local/state"};
constexpr BaseFolder Cache{"XDG_CACHE_HOME", "/.cache"};

// folder without its trailing '/', and empty for the root, so that a name joins it with one '/'.
std::string joinable(std::string folder)
{
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string programFolderIn(const BaseFolder &base)
{
    const char *value = std::getenv(base.variable);
    const std::string folder =
        value != nullptr && value[0] == '/' ? joinable(value) : joinable(homeFolder()) + base.underHome;
    return folder + "/kestrand";
}

std::string ruleOf(const BaseFolder &base)
{
    return std::string("$") + base.variable + "/kestrand (~" + base.underHome + "/kestrand)";
}

} // namespace

std::string UserFolders::stateFolder()
{
    return programFolderIn(State);
}

std::string UserFolders::cacheFolder()
{
    return programFolderIn(Cache);
}

std::string UserFolders::stateFolderRule()
{
    return ruleOf(State);
}

std::string UserFolders::cacheFolderRule()
{
    return ruleOf(Cache);
}

void UserFolders::makeFolder(const std::string &folder)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw Failure::fromErrno(ENOTDIR, folder);
        return;
    }
    // Parents are made first, recursing on the part before the last '/'; a slash at 0 means the
    // parent is the root, which is not made.
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        makeFolder(folder.substr(0, slash));
    // EEXIST after a failed stat means the folder appeared meanwhile, which is as good as made.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure::fromErrno(errno, folder);
}
