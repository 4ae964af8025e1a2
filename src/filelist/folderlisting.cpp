#include "filelist/folderlisting.h"

#include "core/failure.h"
#include "filelist/namerules.h"
#include "filelist/settledlistings.h"
#include "core/utf8text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Listing = SettledListings::Listing;

class FolderDescriptor
{
public:
    explicit FolderDescriptor(const std::string &folder)
        : m_descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~FolderDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FolderDescriptor(const FolderDescriptor &) = delete;
    FolderDescriptor &operator=(const FolderDescriptor &) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// A folder that is not there (or is no folder) is a missing path (76), which the walk treats like a folder it may
// not read; the other numbers follow the file operations'.
Failure listingFailure(const char *what, int err, const std::string &folder)
{
    const int number =
        err == ENOENT || err == ENOTDIR ? int(Failure::PathNotFound) : Failure::fromErrno(err, folder).number();
    const std::string shown = FolderListing::shownName(folder);
    return Failure(number, std::string(what) + shown + ": " + std::strerror(err), shown, std::strerror(err));
}

// Every name of the open folder, as the file system gives them, in one block: a folder of ten thousand files costs
// a few reads and no allocation per name.
Listing readNames(int descriptor, const std::string &folder)
{
    constexpr std::size_t BufferSize = 64 * 1024;
    thread_local const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    Listing listing;
    for (;;) {
        const ssize_t got = ::getdents64(descriptor, buffer.get(), BufferSize);
        if (got < 0 && errno == EINTR)
            continue;
        // A folder removed while it is read ends there, as readdir(3) takes it.
        if (got == 0 || (got < 0 && errno == ENOENT))
            break;
        if (got < 0)
            throw listingFailure("Cannot list folder ", errno, folder);
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer.get() + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            listing.names.append(name);
            listing.names.push_back('\0');
            listing.types.push_back(static_cast<char>(entry->d_type));
        }
    }
    return listing;
}

bool mayBeFolder(unsigned char type)
{
    return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
}

// The folded names decide; the bytes break ties between names that differ only in letter case. A folder of plain
// ASCII names (nearly every folder) is sorted on its folded bytes, without decoding a name. The entries stay where
// they are while their places are sorted.
std::vector<std::uint32_t> listingOrder(const std::vector<FolderListing::Entry> &listed, bool allAscii)
{
    std::vector<std::uint32_t> order(listed.size());
    std::iota(order.begin(), order.end(), 0u);
    if (allAscii) {
        const auto before = [&](std::uint32_t first, std::uint32_t second) {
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
        };
        // The first eight folded bytes as one number (a short name padded with zero bytes, which no name holds)
        // order two names whenever they differ: most comparisons are one of integers.
        struct Keyed
        {
            std::uint64_t prefix;
            std::uint32_t index;
        };
        std::vector<Keyed> keyed(listed.size());
        for (std::uint32_t i = 0; i < keyed.size(); ++i) {
            const std::string &name = listed[i].name;
            std::uint64_t prefix = 0;
            for (std::size_t k = 0; k < 8; ++k)
                prefix = (prefix << 8) |
                         (k < name.size() ? NameRules::foldAsciiCase(static_cast<unsigned char>(name[k])) : 0u);
            keyed[i] = {prefix, i};
        }
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
            return a.prefix != b.prefix ? a.prefix < b.prefix : before(a.index, b.index);
        });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            order[i] = keyed[i].index;
        return order;
    }
    std::vector<std::u32string> keys;
    keys.reserve(listed.size());
    for (const FolderListing::Entry &entry : listed)
        keys.push_back(NameRules::foldedCharacters(entry.name));
    std::sort(order.begin(), order.end(), [&](std::uint32_t first, std::uint32_t second) {
        if (keys[first] != keys[second])
            return keys[first] < keys[second];
        return listed[first].name < listed[second].name;
    });
    return order;
}

std::vector<FolderListing::Entry> sortedEntries(const Listing &listing, bool onlyPossibleFolders)
{
    std::vector<FolderListing::Entry> listed;
    listed.reserve(listing.types.size());
    bool allAscii = true;
    std::size_t at = 0;
    for (const char type : listing.types) {
        const std::string_view name(listing.names.data() + at);
        at += name.size() + 1;
        if (onlyPossibleFolders && !mayBeFolder(static_cast<unsigned char>(type)))
            continue;
        listed.push_back({std::string(name), static_cast<unsigned char>(type)});
        allAscii = allAscii && Utf8Text::isAscii(name);
    }
    const std::vector<std::uint32_t> order = listingOrder(listed, allAscii);
    std::vector<FolderListing::Entry> entries;
    entries.reserve(listed.size());
    for (const std::uint32_t index : order)
        entries.push_back(std::move(listed[index]));
    return entries;
}
} // namespace

std::vector<FolderListing::Entry> FolderListing::read(const std::string &folder, bool onlyPossibleFolders)
{
    // The walk looked for subfolders here a moment ago; what it read serves while the folder has not changed.
    if (!onlyPossibleFolders) {
        if (const std::optional<Listing> kept = SettledListings::take(folder))
            return sortedEntries(*kept, false);
    }
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    const FolderDescriptor descriptor(folder);
    if (descriptor.get() < 0)
        throw listingFailure("Cannot list folder ", errno, folder);
    // Without search permission the names can be read but nothing behind them can be opened or looked at.
    if (::faccessat(descriptor.get(), ".", X_OK, AT_EACCESS) != 0)
        throw listingFailure("Cannot open the files of folder ", errno, folder);
    struct stat info
    {
    };
    const bool described = onlyPossibleFolders && ::fstat(descriptor.get(), &info) == 0;
    Listing listing = readNames(descriptor.get(), folder);
    std::vector<Entry> entries = sortedEntries(listing, onlyPossibleFolders);
    // Only the walk's reads are kept: the listing of a folder's files comes after them, once.
    if (described)
        SettledListings::keep(folder, descriptor.get(), info, started, std::move(listing));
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
