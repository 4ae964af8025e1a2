/*
 * The four-part constructor delegates to the two-part one, so description is both what() and
 * description(). fromErrno sorts an errno into one of the program's numbers and words the message
 * from that number's description, the reason strerror gives, and the path.
 */
#include "core/failure.h"

#include <cerrno>
#include <cstring>

Failure::Failure(int number, std::string description)
    : std::runtime_error(description), m_number(number), m_description(std::move(description))
{
}

Failure::Failure(int number, std::string description, std::string subject, std::string reason)
    : Failure(number, std::move(description))
{
    m_subject = std::move(subject);
    m_reason = std::move(reason);
}

namespace {
// The number's own description, then the system's reason unless it only says the same again.
Failure describe(int number, const std::string &description, int err, const std::string &path)
{
    const std::string reason = std::strerror(err);
    // A reason that equals the description is not repeated: where strerror words EACCES as
    // "Permission denied", the path /x gives "Permission denied: /x".
    if (reason == description)
        return Failure(number, description + ": " + path, path, reason);
    return Failure(number, description + ": " + reason + ": " + path, path, reason);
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
        // Any errno not listed above, such as EIO, becomes the general access error.
        return describe(PathFileAccessError, "Path/File access error", err, path);
    }
}
