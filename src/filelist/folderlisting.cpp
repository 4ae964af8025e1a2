#include "filelist/folderlisting.h"

#include "core/failure.h"
#include "filelist/namerules.h"
#include "filelist/utf8text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class DirectoryHandle
{
public:
    explicit DirectoryHandle(const std::string &folder) : m_dir(::opendir(folder.c_str())) {}
    ~DirectoryHandle()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    DirectoryHandle(const DirectoryHandle &) = delete;
    DirectoryHandle &operator=(const DirectoryHandle &) = delete;

    DIR *get() const { return m_dir; }

private:
    DIR *m_dir;
};

// A folder that is not there (or is no folder) is a missing path (76), which the walk treats like a folder it may
// not read; the other numbers follow the file operations'.
Failure listingFailure(const char *what, int err, const std::string &folder)
{
    const int number =
        err == ENOENT || err == ENOTDIR ? int(Failure::PathNotFound) : Failure::fromErrno(err, folder).number();
    return Failure(number, std::string(what) + FolderListing::shownName(folder) + ": " + std::strerror(err));
}

} // namespace

std::vector<FolderListing::Entry> FolderListing::read(const std::string &folder, bool onlyPossibleFolders)
{
    DirectoryHandle dir(folder);
    if (!dir.get())
        throw listingFailure("Cannot list folder ", errno, folder);
    // Without search permission the names can be read but nothing behind them can be opened or looked at.
    if (::faccessat(::dirfd(dir.get()), ".", X_OK, AT_EACCESS) != 0)
        throw listingFailure("Cannot open the files of folder ", errno, folder);
    std::vector<Entry> listed;
    bool allAscii = true;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                throw listingFailure("Cannot list folder ", errno, folder);
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (onlyPossibleFolders && entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        listed.push_back({std::string(name), entry->d_type});
        allAscii = allAscii && Utf8Text::isAscii(name);
    }
    // The folded names decide; the bytes break ties between names that differ only in letter case. A folder of
    // plain ASCII names (nearly every folder) is sorted on its folded bytes, without decoding a name. The
    // entries stay where they are while their places are sorted.
    std::vector<std::uint32_t> order(listed.size());
    std::iota(order.begin(), order.end(), 0u);
    if (allAscii) {
        std::sort(order.begin(), order.end(), [&](std::uint32_t first, std::uint32_t second) {
            const std::string &a = listed[first].name;
            const std::string &b = listed[second].name;
            const std::size_t common = std::min(a.size(), b.size());
            for (std::size_t i = 0; i < common; ++i) {
                const unsigned char x = NameRules::foldAsciiCase(static_cast<unsigned char>(a[i]));
                const unsigned char y = NameRules::foldAsciiCase(static_cast<unsigned char>(b[i]));
                if (x != y)
                    return x < y;
            }
            if (a.size() != b.size())
                return a.size() < b.size();
            return a < b;
        });
    } else {
        std::vector<std::u32string> keys;
        keys.reserve(listed.size());
        for (const Entry &entry : listed)
            keys.push_back(NameRules::foldedCharacters(entry.name));
        std::sort(order.begin(), order.end(), [&](std::uint32_t first, std::uint32_t second) {
            if (keys[first] != keys[second])
                return keys[first] < keys[second];
            return listed[first].name < listed[second].name;
        });
    }
    std::vector<Entry> entries;
    entries.reserve(listed.size());
    for (const std::uint32_t index : order)
        entries.push_back(std::move(listed[index]));
    return entries;
}

bool FolderListing::isSubfolder(const std::string &folder, const Entry &entry)
{
    if (entry.type == DT_DIR)
        return true;
    if (entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return false;
    struct stat st
    {
    };
    return ::stat((folder + entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderListing::shownName(const std::string &folder)
{
    std::string shown = folder;
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    return shown;
}
