/*
 * Takes a regular file's identity from stat data, by descriptor or by path, and writes and reads
 * it as seven decimal numbers between single spaces. ofDescriptor and ofPath turn away anything
 * that is not a regular file and hand the stat to ofStat. stillDescribes takes a fresh identity
 * and compares all seven fields. take reads numbers off a copy of the text through takeNumber and
 * advances the caller's view only on success. parse is take plus the rule that nothing may follow.
 */
#include "input/fileidentity.h"

#include <charconv>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Nanoseconds per second: take accepts a fraction only in [0, Second).
constexpr std::int64_t Second = 1000000000;

// A number off the front of text, after a space unless it is the first.
template <typename Number> bool takeNumber(std::string_view &text, Number &value, bool first)
{
    // The first number has no space before it; each later one needs exactly one, and from_chars
    // skips no spaces itself, so "1  2" fails at the second number.
    if (!first) {
        if (text.empty() || text.front() != ' ')
            return false;
        text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text that is not a number, or one out of the type's range, fails here.
    if (error != std::errc())
        return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

} // namespace

FileIdentity FileIdentity::ofStat(const struct stat &info)
{
    FileIdentity identity;
    identity.device = std::uint64_t(info.st_dev);
    identity.inode = std::uint64_t(info.st_ino);
    identity.size = std::uint64_t(info.st_size);
    identity.modifiedSeconds = std::int64_t(info.st_mtim.tv_sec);
    identity.changedSeconds = std::int64_t(info.st_ctim.tv_sec);
    identity.modifiedNanoseconds = std::uint32_t(info.st_mtim.tv_nsec);
    identity.changedNanoseconds = std::uint32_t(info.st_ctim.tv_nsec);
    return identity;
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int descriptor)
{
    struct stat info;
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return ofStat(info);
}

std::optional<FileIdentity> FileIdentity::ofPath(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return ofStat(info);
}

bool FileIdentity::stillDescribes(int descriptor) const
{
    // An empty optional never equals an identity, so a closed descriptor or a non-regular file
    // gives false.
    return ofDescriptor(descriptor) == *this;
}

std::string FileIdentity::text() const
{
    // Seven 64-bit numbers, each at most 20 digits and a sign, plus six spaces, fit well within
    // 200 bytes.
    char text[200];
    std::snprintf(text, sizeof text, "%llu %llu %llu %lld %lld %lld %lld", static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(inode), static_cast<unsigned long long>(size),
                  static_cast<long long>(modifiedSeconds), static_cast<long long>(modifiedNanoseconds),
                  static_cast<long long>(changedSeconds), static_cast<long long>(changedNanoseconds));
    return text;
}

std::optional<FileIdentity> FileIdentity::take(std::string_view &text)
{
    std::string_view rest = text;
    FileIdentity identity;
    // Read as signed 64-bit so the range check sees the number as written: 1500000000 is rejected,
    // not kept.
    std::int64_t modifiedNanoseconds = 0, changedNanoseconds = 0;
    if (!takeNumber(rest, identity.device, true) || !takeNumber(rest, identity.inode, false) ||
        !takeNumber(rest, identity.size, false) || !takeNumber(rest, identity.modifiedSeconds, false) ||
        !takeNumber(rest, modifiedNanoseconds, false) || !takeNumber(rest, identity.changedSeconds, false) ||
        !takeNumber(rest, changedNanoseconds, false) || modifiedNanoseconds < 0 || modifiedNanoseconds >= Second ||
        changedNanoseconds < 0 || changedNanoseconds >= Second)
        return std::nullopt;
    identity.modifiedNanoseconds = std::uint32_t(modifiedNanoseconds);
    identity.changedNanoseconds = std::uint32_t(changedNanoseconds);
    // Only reached on success, so a failed take leaves the caller's text as it was.
    text = rest;
    return identity;
}

std::optional<FileIdentity> FileIdentity::parse(std::string_view text)
{
    std::optional<FileIdentity> identity = take(text);
    // Any trailing byte fails the whole parse, for example a line feed after the seventh number.
    if (!text.empty())
        return std::nullopt;
    return identity;
}
