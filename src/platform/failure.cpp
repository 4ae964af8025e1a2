/*
 * Builds Failure exceptions that carry a number and a text. fromErrno sorts an errno into a few
 * kinds and adds the system's message and the path.
 */
#include "platform/failure.h"

#include <cerrno>
#include <cstring>

Failure::Failure(int number, std::string description)
    : std::runtime_error(description), m_number(number), m_description(std::move(description))
{
}

Failure Failure::fromErrno(int err, const std::string &path)
{
    // For example, ENOENT for a.txt gives "File not found: " followed by strerror's text, ":
    // a.txt".
    const std::string detail = std::string(": ") + std::strerror(err) + ": " + path;
    switch (err) {
    case ENOENT:
        return Failure(FileNotFound, "File not found" + detail);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return Failure(PathNotFound, "Path not found" + detail);
    case EACCES:
    case EPERM:
    case EROFS:
        return Failure(PermissionDenied, "Permission denied" + detail);
    case ENOMEM:
        return Failure(OutOfMemory, "Out of memory" + detail);
    default:
        return Failure(PathFileAccessError, "Path/File access error" + detail);
    }
}
