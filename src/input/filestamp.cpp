/*
 * Builds a FileStamp from a regular file's stat data, reached through an open InputFile's
 * descriptor or through a path. It writes a stamp as seven space-separated numbers and reads one
 * back with sscanf.
 */
#include "input/filestamp.h"

#include "input/inputfile.h"

#include <cstdio>
#include <sys/stat.h>

std::optional<FileStamp> FileStamp::ofStat(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{std::uint64_t(info.st_dev),         std::uint64_t(info.st_ino),
                     std::uint64_t(info.st_size),        std::int64_t(info.st_mtim.tv_sec),
                     std::int64_t(info.st_mtim.tv_nsec), std::int64_t(info.st_ctim.tv_sec),
                     std::int64_t(info.st_ctim.tv_nsec)};
}

std::optional<FileStamp> FileStamp::of(const InputFile &file)
{
    struct stat info;
    // Sequential input and files without a descriptor get no stamp; the descriptor check comes
    // first, so fstat only sees a descriptor of zero or above.
    if (file.sequential() || file.descriptorForCopy() < 0 || ::fstat(file.descriptorForCopy(), &info) != 0)
        return std::nullopt;
    return ofStat(info);
}

std::optional<FileStamp> FileStamp::ofPath(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return ofStat(info);
}

std::string FileStamp::text() const
{
    char text[200];
    std::snprintf(text, sizeof text, "%llu %llu %llu %lld %lld %lld %lld", static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(inode), static_cast<unsigned long long>(size),
                  static_cast<long long>(modifiedSeconds), static_cast<long long>(modifiedNanoseconds),
                  static_cast<long long>(changedSeconds), static_cast<long long>(changedNanoseconds));
    return text;
}

std::optional<FileStamp> FileStamp::parse(const std::string &text)
{
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified = 0, modifiedNano = 0, changed = 0, changedNano = 0;
    int used = 0;
    // %n stores the characters consumed and does not count toward the seven conversions. Comparing
    // it with the text's size rejects anything after the last number.
    if (std::sscanf(text.c_str(), "%llu %llu %llu %lld %lld %lld %lld%n", &device, &inode, &size, &modified,
                    &modifiedNano, &changed, &changedNano, &used) != 7 ||
        std::size_t(used) != text.size())
        return std::nullopt;
    return FileStamp{device, inode, size, modified, modifiedNano, changed, changedNano};
}
