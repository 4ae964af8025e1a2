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
};
