#pragma once

#include <string>

// An exclusive lock on a lock file, held while the object lives. flock() locks belong to an open file, so two
// objects in one process exclude each other as two processes do, and the system drops the lock of a process
// that dies. Throws Failure when the lock file cannot be opened.
class FileLock
{
public:
    explicit FileLock(const std::string &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_descriptor = -1;
};
