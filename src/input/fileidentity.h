#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct stat;

// What tells one version of a file from another without reading it: device, inode, size, and the modification
// and change times to the nanosecond. An edit that keeps the size and sets the modification time back still moves
// the change time, which no user can set. The file's stat is taken once, when it is opened (InputFile), and what
// is saved of a file (its line count, its index, its gzip access points) is saved with its identity and checked
// against it.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t changedSeconds = 0;
    // Below a second, so 32 bits hold them: the saved counts of a hundred thousand files are held at once.
    std::uint32_t modifiedNanoseconds = 0;
    std::uint32_t changedNanoseconds = 0;

    bool operator==(const FileIdentity &) const = default;
    bool sameFile(const FileIdentity &other) const { return device == other.device && inode == other.inode; }

    // The identity in what stat() gave, whatever kind of file it is of.
    static FileIdentity ofStat(const struct stat &info);
    // The identity of the regular file open at descriptor, or that path names (following links); nothing for any
    // other kind of file, or when it cannot be stat'ed.
    static std::optional<FileIdentity> ofDescriptor(int descriptor);
    static std::optional<FileIdentity> ofPath(const std::string &path);
    // Whether the regular file open at descriptor is still the version this identity was taken of.
    bool stillDescribes(int descriptor) const;

    // The seven numbers, in the order above save that both seconds come before their nanoseconds, between
    // single spaces: how every saved file writes an identity.
    std::string text() const;
    // An identity in text()'s form off the front of text; nothing (text as it was) when it does not start with one.
    static std::optional<FileIdentity> take(std::string_view &text);
    // The identity text() wrote, and nothing else; nothing otherwise.
    static std::optional<FileIdentity> parse(std::string_view text);
};
