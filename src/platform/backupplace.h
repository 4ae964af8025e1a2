#pragma once

#include <string>

// Where the old text of a file written in place is kept while the new text is copied over it, so that it outlives
// a process killed during the copy: the backup of folder/name is folder/.name.old-XXXXXXXX when that folder can
// be written, otherwise name.old-XXXXXXXX in the backups folder of the program's state folder (UserFolders),
// otherwise in the temporary folder (TemporaryFile).
class BackupPlace
{
public:
    static constexpr const char *Infix = ".old-";

    // The folder target's backup goes to, made if it is the program's own and missing.
    static std::string folderFor(const std::string &target);
    // Makes a new, empty backup file of target in folder, for reading and writing; returns its descriptor and
    // sets made to its path, or returns -1 with errno set.
    static int create(const std::string &folder, const std::string &target, std::string &made);
};
