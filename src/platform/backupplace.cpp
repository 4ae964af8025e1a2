#include "platform/backupplace.h"

#include "core/failure.h"
#include "platform/filesystem.h"
#include "platform/temporaryfile.h"
#include "platform/temporaryname.h"
#include "platform/userfolders.h"

#include <climits>
#include <fcntl.h>
#include <unistd.h>

std::string BackupPlace::folderFor(const std::string &target)
{
    const std::string beside = FileSystem::folderOf(target);
    if (FileSystem::canAccess(beside, W_OK | X_OK))
        return beside;
    try {
        const std::string own = UserFolders::stateFolder() + "/backups";
        UserFolders::makeFolder(own);
        if (FileSystem::canAccess(own, W_OK | X_OK))
            return own;
    } catch (const Failure &) {
        // No state folder to be had: the temporary folder still keeps the old text through a crash of the program.
    }
    return TemporaryFile::folder();
}

int BackupPlace::create(const std::string &folder, const std::string &target, std::string &made)
{
    // Hidden beside the target; room for the suffix within the longest name a folder takes.
    const std::string prefix = folder + "/" + (folder == FileSystem::folderOf(target) ? "." : "") +
                               FileSystem::nameOf(target).substr(0, NAME_MAX - 24) + Infix;
    return TemporaryName::createFile(prefix, O_RDWR | O_CLOEXEC, 0600, made);
}
