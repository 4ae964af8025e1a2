#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One listed file opened for reading. Only regular files are accepted: a folder, a FIFO or a device fails at
// once instead of blocking or reading forever. Reads go through read()/pread() (never a memory mapping), so a
// file that shrinks meanwhile gives a shorter read rather than a crash. Failures are thrown as Failure with the
// path in the description.
class InputFile
{
public:
    // What tells one version of a file from another: a changed file differs in one of these.
    struct Identity
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const Identity &) const = default;
    };

    explicit InputFile(const std::string &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    const std::string &path() const { return m_path; }
    const Identity &identity() const { return m_identity; }

    // Reads on from the current position until count bytes are in or the file ends; returns the bytes read.
    std::size_t read(char *buffer, std::size_t count);
    // The same at a given offset; the current position stays.
    std::size_t readAt(char *buffer, std::size_t count, std::uint64_t offset);

    // Whether this open file is the counted one, still holding at least size bytes.
    bool holdsAtLeast(const Identity &counted, std::uint64_t size) const;
    // Whether the path this was opened by still names a file (a deleted file stays readable while open).
    bool stillListed() const;

    // Descriptions the readers share.
    [[noreturn]] void failChanged() const;
    [[noreturn]] void failShrank() const;
    [[noreturn]] void failVanished() const;
    [[noreturn]] void failTooLarge() const;

    // Raises the soft limit on open descriptors to the hard one, once per process, so that a run can keep
    // thousands of files open; returns the soft limit in force.
    static std::uint64_t raiseDescriptorLimit();

private:
    template <typename ReadSome> std::size_t readFully(char *buffer, std::size_t count, ReadSome &&readSome) const;

    std::string m_path;
    int m_descriptor = -1;
    Identity m_identity;
};
