#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

class InputFile;

// What tells one version of a regular file from another without reading it: device, inode, size, and the
// modification and change times to the nanosecond. An edit that keeps the size and sets the modification time
// back still moves the change time, which no user can set.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileStamp &) const = default;
    bool sameFile(const FileStamp &other) const { return device == other.device && inode == other.inode; }

    // The stamp of an open file read as it is stored; nothing for a stream or a compressed file.
    static std::optional<FileStamp> of(const InputFile &file);
    // The stamp in what stat() gave; nothing unless it is of a regular file.
    static std::optional<FileStamp> ofStat(const struct stat &info);
    // The stamp of the regular file path names (following links), without opening it.
    static std::optional<FileStamp> ofPath(const std::string &path);

    std::string text() const;
    // The stamp in text(); nothing when it is not one.
    static std::optional<FileStamp> parse(const std::string &text);
};
