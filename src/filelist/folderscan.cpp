#include "filelist/folderscan.h"

#include "platform/displaytext.h"
#include "platform/failure.h"
#include "platform/filesystem.h"
#include "shell/errorreport.h"
#include "shell/numberedprocedure.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <new>
#include <optional>
#include <set>
#include <unordered_map>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace {
constexpr const char *WalkLocation = "in DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 ";
// Hidden system folders, and hidden system links to folders, are never entered (unless they are the root).
constexpr int HiddenSystemFolder = FileSystem::Folder | FileSystem::System | FileSystem::Hidden;
constexpr int HiddenSystemLink = HiddenSystemFolder | FileSystem::ReparsePoint;

using Identity = std::pair<dev_t, ino_t>;

struct FolderInfo
{
    bool isFolder = false;
    int attributes = 0;
    Identity identity;
};

struct Caught
{
    int number;
    std::string description;
};

// Names and paths are measured in characters, as a person counts them, not in bytes.
qsizetype characterCount(const std::string &path)
{
    return DisplayText::fromPath(path).size();
}

bool isRootFolder(const std::string &folder)
{
    return !folder.empty() && folder.find_first_not_of('/') == std::string::npos;
}

// A folder that is not there is a missing path (76), which the walk treats like a folder it may not read.
Failure folderFailure(int err, const std::string &path)
{
    if (err == ENOENT)
        return Failure(Failure::PathNotFound, std::string("Path not found: ") + std::strerror(err) + ": " + path);
    return Failure::fromErrno(err, path);
}

// One lstat (and a stat only for a link) tells all the walk asks of a folder: whether it is one, what it is,
// its attributes.
FolderInfo lookUpFolder(const std::string &folder)
{
    std::string unslashed = folder;
    while (unslashed.size() > 1 && unslashed.back() == '/')
        unslashed.pop_back();
    struct stat st
    {
    };
    if (::lstat(unslashed.c_str(), &st) != 0)
        throw folderFailure(errno, folder);
    const bool isLink = S_ISLNK(st.st_mode);
    if (isLink && ::stat(folder.c_str(), &st) != 0)
        throw folderFailure(errno, folder);
    FolderInfo info;
    info.isFolder = S_ISDIR(st.st_mode);
    info.identity = {st.st_dev, st.st_ino};
    info.attributes = FileSystem::attributesOf(unslashed, isLink, info.isFolder, S_ISREG(st.st_mode));
    return info;
}

// The folder test of the walk: never fails, and hands on what it learned.
std::optional<FolderInfo> folderInfoIfFolder(const std::string &path)
{
    try {
        FolderInfo info = lookUpFolder(path);
        if (info.isFolder)
            return info;
    } catch (const Failure &) {
    }
    return std::nullopt;
}

Caught describeCurrentFailure()
{
    try {
        throw;
    } catch (const Failure &failure) {
        return {failure.number(), failure.description()};
    } catch (const std::bad_alloc &) {
        return {Failure::OutOfMemory, "Out of memory"};
    } catch (const std::exception &error) {
        return {Failure::InvalidCall, error.what()};
    } catch (...) {
        return {Failure::InvalidCall, "Unknown error"};
    }
}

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

bool isSubfolderEntry(const std::string &folder, const dirent &entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // Links to folders count as subfolders, so the walk follows them (and must not loop through them).
    struct stat st
    {
    };
    return ::stat((folder + entry.d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Calls eachFolder(name) for every subfolder and eachOther(name, type) for every other entry of folder (which
// ends with '/'), in the order the file system lists them; throws Failure when the folder cannot be read.
template <typename EachFolder, typename EachOther>
void forEachEntry(const std::string &folder, EachFolder &&eachFolder, EachOther &&eachOther)
{
    DirectoryHandle dir(folder);
    if (!dir.get())
        throw folderFailure(errno, folder);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                throw folderFailure(errno, folder);
            return;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (isSubfolderEntry(folder, *entry))
            eachFolder(name);
        else
            eachOther(name, entry->d_type);
    }
}

bool globMatch(const QString &name, const QString &pattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}
bool isAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool asciiGlobMatch(std::string_view name, std::string_view pattern)
{
    size_t n = 0;
    size_t p = 0;
    size_t starAt = std::string_view::npos;
    size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == lowerAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// One pattern matched against every name of a folder: prepared once, and plain ASCII names (nearly all of
// them) are matched on their bytes without decoding.
class PatternMatcher
{
public:
    explicit PatternMatcher(const std::string &pattern)
        : m_pattern(pattern), m_matchesAll(pattern == "*" || pattern == "*.*"), m_asciiPattern(isAscii(pattern))
    {
        m_lowered = pattern;
        for (char &c : m_lowered)
            c = lowerAscii(c);
        m_endsWithAnyExtension = m_lowered.size() >= 2 && m_lowered.compare(m_lowered.size() - 2, 2, ".*") == 0;
    }

    bool matches(const std::string &name) const
    {
        if (m_matchesAll)
            return true;
        if (!m_asciiPattern || !isAscii(name))
            return FolderScan::matchesPattern(name, m_pattern);
        if (asciiGlobMatch(name, m_lowered))
            return true;
        return m_endsWithAnyExtension && name.find('.') == std::string::npos &&
               asciiGlobMatch(name, std::string_view(m_lowered).substr(0, m_lowered.size() - 2));
    }

private:
    std::string m_pattern;
    std::string m_lowered;
    bool m_matchesAll;
    bool m_asciiPattern;
    bool m_endsWithAnyExtension = false;
};
std::string withSlash(const std::string &folder)
{
    return folder.empty() || folder.back() != '/' ? folder + "/" : folder;
}

// A listed name that matches and is a file joins entries. A name the listing calls a regular file needs no
// probe; links and unknown types are probed.
void addIfFile(const std::string &base, const std::string &name, unsigned char type, const PatternMatcher &matcher,
               std::vector<FolderScan::FileEntry> &entries)
{
    if (!matcher.matches(name))
        return;
    const bool listedAsRegular = type == DT_REG;
    if (listedAsRegular || FolderScan::isExistingFile(base + name))
        entries.push_back({name, listedAsRegular});
}
} // namespace

struct FolderScan::WalkState
{
    std::set<Identity> entered;
    std::set<Identity> queued;
    // What one walk learned of each folder path: the walk asks the same questions of a folder up to three
    // times (when it is found, when it is entered, when it is kept), and one probe answers them all.
    std::unordered_map<std::string, std::optional<FolderInfo>> probed;

    const std::optional<FolderInfo> &probe(const std::string &folder)
    {
        auto found = probed.find(folder);
        if (found == probed.end())
            found = probed.emplace(folder, folderInfoIfFolder(folder)).first;
        return found->second;
    }
};

FolderScan::FolderScan(const Services &services, ErrorReport &report) : m_services(services), m_report(report) {}

std::string FolderScan::browseForFolder(const std::string &title, const std::string &startFolder)
{
    m_startFolder = startFolder;
    if (!m_services.folderChooser)
        return {};
    std::string chosen = m_services.folderChooser->chooseFolder(title, m_startFolder);
    const auto nul = chosen.find('\0');
    if (nul != std::string::npos)
        chosen.resize(nul);
    return chosen;
}

void FolderScan::getSubDirectories2016(std::vector<std::string> &folderWalk, bool recurse)
{
    m_walkListings.clear();
    WalkState state;
    walk(folderWalk, recurse, state);
}

void FolderScan::walk(std::vector<std::string> &list, bool recurse, WalkState &state)
{
    NumberedProcedure proc(m_report, WalkLocation);
    const auto yieldToEvents = [this] {
        if (m_services.pump)
            m_services.pump->processEvents();
    };
    std::vector<std::string> found;
    bool listingStarted = false;

    // Until the first listing starts, a failure is reported and the walk goes on; from then on it is
    // handled quietly: a folder that may not be read, or is gone, leaves the walk, any other trouble
    // only ends that folder's listing. Returns the index of the entry removed from list, if any.
    const auto handleFailure = [&](int line, const std::string &folder) -> std::optional<size_t> {
        const Caught caught = describeCurrentFailure();
        if (!listingStarted) {
            m_report.reportError(WalkLocation, line, caught.description);
            return std::nullopt;
        }
        if (caught.number != Failure::PermissionDenied && caught.number != Failure::PathNotFound)
            return std::nullopt;
        for (size_t j = 0; j < list.size(); ++j) {
            if (list[j] == folder) {
                list.erase(list.begin() + std::ptrdiff_t(j));
                return j;
            }
        }
        return std::nullopt;
    };

    size_t i = 0;
    while (i < list.size()) {
        const std::string folder = list[i];
        std::optional<size_t> removedAt;
        [&] {
            // The folder test and the look-up (112) share one probe.
            const std::optional<FolderInfo> probed = state.probe(folder);
            if (!probed || characterCount(folder) >= LongPathLength)
                return; // an over-long folder stays in the list but is not expanded
            int line = 114;
            try {
                const FolderInfo &info = *probed;
                yieldToEvents();
                line = 116;
                if (!isRootFolder(folder) &&
                    (info.attributes == HiddenSystemFolder || info.attributes == HiddenSystemLink))
                    return;
                if (!state.entered.insert(info.identity).second)
                    return; // reached again through a link: entering it twice would list its files twice
                line = 118;
                listingStarted = true;
                std::vector<ListedEntry> others;
                forEachEntry(folder, [&](const std::string &name) {
                    yieldToEvents();
                    if (characterCount(name) >= LongPathLength || hasUnsafeChars(name) ||
                        name.find('?') != std::string::npos || name == "." || name == "..")
                        return;
                    std::string subfolder = folder + name + "/";
                    if (const auto &info = state.probe(subfolder)) {
                        if (state.entered.count(info->identity) || !state.queued.insert(info->identity).second)
                            return;
                    }
                    found.push_back(std::move(subfolder));
                }, [&](const std::string &name, unsigned char type) { others.push_back({name, type}); });
                // The files of the folder come from this same listing when the folder add asks for them.
                m_walkListings[folder] = std::move(others);
            } catch (...) {
                removedAt = handleFailure(line, folder);
            }
        }();
        // An erased entry at or before this one shifts the next entry into this index.
        if (!(removedAt && *removedAt <= i))
            ++i;
    }

    proc.run(150, [&] {
        if (recurse && !found.empty())
            walk(found, true, state);
    });

    for (const std::string &folder : found) {
        const std::optional<FolderInfo> &info = state.probe(folder);
        if (!info)
            continue;
        proc.run(156, yieldToEvents);
        const int attributes = info->attributes; // 158
        if (isRootFolder(folder) || (attributes != HiddenSystemFolder && attributes != HiddenSystemLink))
            list.push_back(folder);
    }
}

std::vector<std::string> FolderScan::listFolderFiles(const std::string &folder, const std::string &pattern)
{
    const std::vector<FileEntry> entries = listFolderEntries(folder, pattern);
    std::vector<std::string> names;
    names.reserve(entries.size() + 1);
    names.emplace_back();
    for (const FileEntry &entry : entries)
        names.push_back(entry.name);
    return names;
}

std::vector<FolderScan::FileEntry> FolderScan::listFolderEntries(const std::string &folder, const std::string &pattern)
{
    const std::string base = withSlash(folder);
    std::vector<FileEntry> entries;
    entries.reserve(100); // room for 100 names, so that ordinary folders never reallocate
    DirectoryHandle dir(base);
    if (!dir.get()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return entries; // a folder that is not there has no files
        throw folderFailure(errno, base);
    }
    const PatternMatcher matcher(pattern);
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                throw folderFailure(errno, base);
            break;
        }
        if (entry->d_type != DT_DIR)
            addIfFile(base, entry->d_name, entry->d_type, matcher, entries);
    }
    return entries;
}

std::vector<FolderScan::FileEntry> FolderScan::listWalkedFolderFiles(const std::string &folder,
                                                                    const std::string &pattern) const
{
    const std::string base = withSlash(folder);
    const auto listed = m_walkListings.find(base);
    if (listed == m_walkListings.end())
        return listFolderEntries(folder, pattern);
    std::vector<FileEntry> entries;
    entries.reserve(listed->second.size());
    const PatternMatcher matcher(pattern);
    for (const ListedEntry &entry : listed->second)
        addIfFile(base, entry.name, entry.type, matcher, entries);
    return entries;
}

bool FolderScan::matchesPattern(const std::string &name, const std::string &pattern)
{
    const QString foldedName = DisplayText::fromPath(name).toCaseFolded();
    const QString foldedPattern = DisplayText::fromPath(pattern).toCaseFolded();
    if (globMatch(foldedName, foldedPattern))
        return true;
    // A final ".*" also stands for no extension at all.
    return foldedPattern.endsWith(u".*") && !foldedName.contains(u'.') &&
           globMatch(foldedName, foldedPattern.chopped(2));
}

bool FolderScan::isExistingFile(const std::string &path)
{
    return FileSystem::isExistingFile(path);
}

bool FolderScan::isFolder(const std::string &path)
{
    return FileSystem::isFolder(path);
}

int FolderScan::windows1252Code(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return character;
    // The 27 characters Windows-1252 places in 0x80-0x9F instead of the control characters.
    static constexpr std::pair<char16_t, int> upperControlRange[] = {
        {u'\u20AC', 0x80}, {u'\u201A', 0x82}, {u'\u0192', 0x83}, {u'\u201E', 0x84}, {u'\u2026', 0x85},
        {u'\u2020', 0x86}, {u'\u2021', 0x87}, {u'\u02C6', 0x88}, {u'\u2030', 0x89}, {u'\u0160', 0x8A},
        {u'\u2039', 0x8B}, {u'\u0152', 0x8C}, {u'\u017D', 0x8E}, {u'\u2018', 0x91}, {u'\u2019', 0x92},
        {u'\u201C', 0x93}, {u'\u201D', 0x94}, {u'\u2022', 0x95}, {u'\u2013', 0x96}, {u'\u2014', 0x97},
        {u'\u02DC', 0x98}, {u'\u2122', 0x99}, {u'\u0161', 0x9A}, {u'\u203A', 0x9B}, {u'\u0153', 0x9C},
        {u'\u017E', 0x9E}, {u'\u0178', 0x9F},
    };
    for (const auto &[unicode, code] : upperControlRange) {
        if (unicode == character)
            return code;
    }
    return '?';
}

bool FolderScan::hasUnsafeChars(const std::string &name)
{
    // A name that is not valid in the file-name encoding decodes to replacement characters, which are unsafe.
    const QString decoded = DisplayText::fromPath(name);
    for (const QChar character : decoded) {
        const int code = windows1252Code(character.unicode());
        if (code < 32 || code == '?' || (code >= 127 && code <= 159))
            return true;
    }
    return false;
}
