#include "filelist/folderscan.h"

#include "core/errorreport.h"
#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "filelist/folderlisting.h"
#include "filelist/namerules.h"
#include "filelist/wildcardpattern.h"
#include "platform/filesystem.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <new>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace {
// The statement numbers the error report gives the walk's steps.
struct Step
{
    static constexpr int PassBeforeFolder = 114;
    static constexpr int EnterFolder = 116;
    static constexpr int ListSubfolders = 118;
    static constexpr int WalkNextLevel = 150;
    static constexpr int PassBeforeKeeping = 156;
};

using Identity = std::pair<dev_t, ino_t>;

struct FolderInfo
{
    bool isFolder = false;
    Identity identity;
};

struct Caught
{
    int number;
    std::string description;
    // The failure itself, when it was one: a report that words failures its own way gets what failed and why.
    std::optional<Failure> failure;
};

// A folder that is not there is a missing path (76), which the walk treats like a folder it may not read.
Failure folderFailure(int err, const std::string &path)
{
    if (err == ENOENT)
        return Failure(Failure::PathNotFound, std::string("Path not found: ") + std::strerror(err) + ": " + path, path,
                       std::strerror(err));
    return Failure::fromErrno(err, path);
}

// One lstat (and a stat only for a link) tells all the walk asks of a folder: whether it is one, and which it is.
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
        return {failure.number(), failure.description(), failure};
    } catch (const std::bad_alloc &) {
        return {Failure::OutOfMemory, "Out of memory", std::nullopt};
    } catch (const std::exception &error) {
        return {Failure::InvalidCall, error.what(), std::nullopt};
    } catch (...) {
        return {Failure::InvalidCall, "Unknown error", std::nullopt};
    }
}

std::string withSlash(const std::string &folder)
{
    return folder.empty() || folder.back() != '/' ? folder + "/" : folder;
}

// A listed name that matches and is a file joins entries. A name the listing calls a regular file needs no
// probe; links and unknown types are probed.
void addIfFile(const std::string &base, const std::string &name, unsigned char type, const WildcardPattern &matcher,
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

FolderScan::FolderScan(const Services &services, ErrorReport &report, std::string walkLocation)
    : m_services(services), m_report(report), m_walkLocation(std::move(walkLocation))
{
}

std::string FolderScan::browseForFolder(const std::string &title, const std::string &startFolder)
{
    m_startFolder = startFolder;
    if (!m_services.folderChooser)
        return {};
    return m_services.folderChooser->chooseFolder(title, m_startFolder);
}

void FolderScan::listSubfolders(std::vector<std::string> &folderWalk, bool recurse)
{
    WalkState state;
    walk(folderWalk, recurse, state);
}

void FolderScan::yieldToEvents() const
{
    if (m_services.pump)
        m_services.pump->processEvents();
}

void FolderScan::walk(std::vector<std::string> &list, bool recurse, WalkState &state)
{
    Level level{list, {}, false};
    size_t i = 0;
    while (i < list.size()) {
        const std::optional<size_t> removedAt = expandFolder(std::string(list[i]), state, level);
        // An erased entry at or before this one shifts the next entry into this index.
        if (!(removedAt && *removedAt <= i))
            ++i;
    }

    NumberedProcedure proc(m_report, m_walkLocation);
    proc.run(Step::WalkNextLevel, [&] {
        if (recurse && !level.found.empty())
            walk(level.found, true, state);
    });

    for (const std::string &folder : level.found) {
        const std::optional<FolderInfo> &info = state.probe(folder);
        if (!info)
            continue;
        proc.run(Step::PassBeforeKeeping, [&] { yieldToEvents(); });
        list.push_back(folder);
    }
}

std::optional<size_t> FolderScan::expandFolder(const std::string &folder, WalkState &state, Level &level)
{
    // The folder test and the look-up (112) share one probe.
    const std::optional<FolderInfo> probed = state.probe(folder);
    if (!probed || NameRules::characterCount(folder) >= NameRules::LongPathLength)
        return std::nullopt; // an over-long folder stays in the list but is not expanded
    int line = Step::PassBeforeFolder;
    try {
        const FolderInfo &info = *probed;
        yieldToEvents();
        line = Step::EnterFolder;
        if (!state.entered.insert(info.identity).second)
            return std::nullopt; // reached again through a link: entering it twice would list its files twice
        line = Step::ListSubfolders;
        level.listingStarted = true;
        findSubfolders(folder, state, level.found);
    } catch (...) {
        return handleFailure(line, folder, level);
    }
    return std::nullopt;
}

void FolderScan::findSubfolders(const std::string &folder, WalkState &state, std::vector<std::string> &found)
{
    for (const FolderListing::Entry &entry : FolderListing::read(folder, true)) {
        if (!FolderListing::isSubfolder(folder, entry))
            continue;
        yieldToEvents();
        const std::string &name = entry.name;
        if (NameRules::characterCount(name) >= NameRules::LongPathLength || NameRules::hasUnsafeChars(name) ||
            name.find('?') != std::string::npos || name == "." || name == "..")
            continue;
        std::string subfolder = folder + name + "/";
        if (const auto &info = state.probe(subfolder)) {
            if (state.entered.count(info->identity) || !state.queued.insert(info->identity).second)
                continue;
        }
        found.push_back(std::move(subfolder));
    }
}

std::optional<size_t> FolderScan::handleFailure(int line, const std::string &folder, Level &level)
{
    // Until the first listing starts, a failure is reported and the walk goes on; from then on it is handled
    // quietly (named only when the caller asks for it): a folder that may not be read, or is gone, leaves the
    // walk, any other trouble only ends that folder's listing. Returns the index of the entry removed, if any.
    const Caught caught = describeCurrentFailure();
    if ((!level.listingStarted || m_reportsUnlistedFolders) && caught.failure)
        m_report.reportFailure(m_walkLocation, line, *caught.failure);
    else if (!level.listingStarted || m_reportsUnlistedFolders)
        m_report.reportError(m_walkLocation, line, caught.description);
    if (!level.listingStarted)
        return std::nullopt;
    if (caught.number != Failure::PermissionDenied && caught.number != Failure::PathNotFound)
        return std::nullopt;
    std::vector<std::string> &list = level.list;
    for (size_t j = 0; j < list.size(); ++j) {
        if (list[j] == folder) {
            list.erase(list.begin() + std::ptrdiff_t(j));
            return j;
        }
    }
    return std::nullopt;
}

std::vector<std::string> FolderScan::listFolderFiles(const std::string &folder, const std::string &pattern)
{
    const std::vector<FileEntry> entries = listFolderEntries(folder, pattern);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const FileEntry &entry : entries)
        names.push_back(entry.name);
    return names;
}

std::vector<FolderScan::FileEntry> FolderScan::listFolderEntries(const std::string &folder, const std::string &pattern)
{
    const std::string base = withSlash(folder);
    std::vector<FileEntry> entries;
    entries.reserve(100); // room for 100 names, so that ordinary folders never reallocate
    std::vector<FolderListing::Entry> listed;
    try {
        listed = FolderListing::read(base);
    } catch (const Failure &failure) {
        if (failure.number() == Failure::PathNotFound)
            return entries; // a folder that is not there has no files
        throw;
    }
    const WildcardPattern matcher(pattern);
    for (const FolderListing::Entry &entry : listed) {
        if (entry.type != DT_DIR)
            addIfFile(base, entry.name, entry.type, matcher, entries);
    }
    return entries;
}

bool FolderScan::isExistingFile(const std::string &path)
{
    return FileSystem::isExistingFile(path);
}

bool FolderScan::isFolder(const std::string &path)
{
    return FileSystem::isFolder(path);
}
