#pragma once

#include <string>
#include <sys/types.h>

// The random part of the names the program gives its own short-lived files (a replacement waiting to be renamed,
// a backup, a temporary file where a folder cannot take one without a name), so that two runs at once, or a file
// someone left behind, never get in each other's way.
class TemporaryName
{
public:
    // Eight lower-case letters and digits, different at every call, in every process.
    static std::string randomSuffix();
    // Makes a new file named prefix followed by a random suffix, with flags added to O_CREAT | O_EXCL; returns its
    // descriptor and sets made to its name, or returns -1 with errno set. A name already taken is tried again.
    static int createFile(const std::string &prefix, int flags, mode_t mode, std::string &made);
    // As createFile(), and the file is held - an flock() of its descriptor - for as long as the descriptor is open:
    // the system lets go of it when the process ends however it ends, so a held file is one a live process is
    // still writing, and one nobody holds was left by a run that ended before it could finish or remove it.
    static int createHeldFile(const std::string &prefix, int flags, mode_t mode, std::string &made);
    // Removes the files createHeldFile(prefix, ...) made that nobody holds.
    static void sweep(const std::string &prefix);
    // Removes the files of folder named "." + anything + infix + a suffix that nobody holds: in a folder of the
    // program's own, where no other program puts such names.
    static void sweepFolder(const std::string &folder, const std::string &infix);
};
