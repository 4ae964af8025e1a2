#include "filelist/folderlisting.h"

#include "core/failure.h"
#include "filelist/namerules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

struct SortedEntry
{
    std::u32string key;
    FolderListing::Entry entry;
};
} // namespace

std::vector<FolderListing::Entry> FolderListing::read(const std::string &folder)
{
    DirectoryHandle dir(folder);
    if (!dir.get())
        throw listingFailure("Cannot list folder ", errno, folder);
    // Without search permission the names can be read but nothing behind them can be opened or looked at.
    if (::faccessat(::dirfd(dir.get()), ".", X_OK, AT_EACCESS) != 0)
        throw listingFailure("Cannot open the files of folder ", errno, folder);
    std::vector<SortedEntry> sorted;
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
        sorted.push_back({NameRules::foldedCharacters(name), {std::string(name), entry->d_type}});
    }
    // The folded names decide; the bytes break ties between names that differ only in letter case.
    std::sort(sorted.begin(), sorted.end(), [](const SortedEntry &first, const SortedEntry &second) {
        if (first.key != second.key)
            return first.key < second.key;
        return first.entry.name < second.entry.name;
    });
    std::vector<Entry> entries;
    entries.reserve(sorted.size());
    for (SortedEntry &item : sorted)
        entries.push_back(std::move(item.entry));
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
