#include "core/failure.h"

#include <cerrno>
#include <cstring>

Failure::Failure(int number, std::string description)
    : std::runtime_error(description), m_number(number), m_description(std::move(description))
{
}

namespace {
// The number's own description, then the system's reason unless it only says the same again.
Failure describe(int number, const std::string &description, int err, const std::string &path)
{
    const std::string reason = std::strerror(err);
    if (reason == description)
        return Failure(number, description + ": " + path);
    return Failure(number, description + ": " + reason + ": " + path);
}
} // namespace

Failure Failure::fromErrno(int err, const std::string &path)
{
    switch (err) {
    case ENOENT:
        return describe(FileNotFound, "File not found", err, path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return describe(PathNotFound, "Path not found", err, path);
    case EACCES:
    case EPERM:
    case EROFS:
        return describe(PermissionDenied, "Permission denied", err, path);
    case ENOMEM:
        return describe(OutOfMemory, "Out of memory", err, path);
    default:
        return describe(PathFileAccessError, "Path/File access error", err, path);
    }
}
