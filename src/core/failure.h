#pragma once

#include <stdexcept>
#include <string>

// A failure of a platform operation or of the runtime: an error number and a description, as the
// error report shows them. Thrown by procedures that trap nothing and caught by the numbered
// statements of the procedure that called them.
class Failure : public std::runtime_error
{
public:
    enum Number : int {
        InvalidCall = 5,
        Overflow = 6,
        OutOfMemory = 7,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        FileNotFound = 53,
        PermissionDenied = 70,
        PathFileAccessError = 75,
        PathNotFound = 76,
    };

    Failure(int number, std::string description);
    // With what failed (a file's path) and the system's own wording of why, for messages written as the Unix
    // tools write them ("NAME: REASON").
    Failure(int number, std::string description, std::string subject, std::string reason);

    int number() const { return m_number; }
    const std::string &description() const { return m_description; }
    // Both empty when the failure has no such pair.
    const std::string &subject() const { return m_subject; }
    const std::string &reason() const { return m_reason; }

    // Maps an errno value of a file operation on path to the numbers the program knows.
    static Failure fromErrno(int err, const std::string &path);

private:
    int m_number;
    std::string m_description;
    std::string m_subject;
    std::string m_reason;
};
