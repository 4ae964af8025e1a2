#include "filelist/addfoldercommand.h"

#include "core/errorreport.h"
#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "core/productinfo.h"
#include "filelist/filelist.h"
#include "filelist/pathcleanup.h"
#include "platform/filesystem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
// A regular file whose name starts with '.': such files are the program's and the desktop's own.
constexpr int HiddenFile = FileSystem::Archive | FileSystem::Hidden;

// The statement numbers the error report gives this command's steps.
struct Step
{
    static constexpr int AskExtension = 100;
    static constexpr int StoreExtension = 104;
    static constexpr int ChooseFolder = 106;
    static constexpr int ShowBusy = 110;
    static constexpr int CheckStartingFolder = 112;
    static constexpr int WalkFolders = 114;
    static constexpr int ListFiles = 120;
    static constexpr int AcceptFile = 128;
    static constexpr int AppendFiles = 128;
    static constexpr int ShowDefault = 132;
    static constexpr int StoreLastFolder = 334;
};

// Runs one numbered step: reported through proc when there is one, otherwise passed over quietly.
template <typename Action> bool runStep(NumberedProcedure *proc, int line, Action &&action)
{
    if (proc)
        return proc->run(line, std::forward<Action>(action));
    try {
        action();
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

AddFolderCommand::AddFolderCommand(const Services &services, ErrorReport &report, FileList &files, std::string location,
                                   std::string walkLocation)
    : m_services(services), m_report(report), m_location(std::move(location)), m_files(files),
      m_scan(services, report, std::move(walkLocation))
{
}

void AddFolderCommand::setReportsUnreadableFolders(bool reports)
{
    m_reportsUnreadableFolders = reports;
    m_scan.setReportsUnlistedFolders(reports);
}

bool AddFolderCommand::checkStartingFolder(const std::string &folder)
{
    struct stat st
    {
    };
    const int err = ::stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (err == 0)
        return true;
    m_report.reportFailure(m_location, Step::CheckStartingFolder,
                           Failure(Failure::fromErrno(err, folder).number(),
                                   "Cannot add folder " + folder + ": " + std::strerror(err), folder,
                                   std::strerror(err)));
    return false;
}

std::string AddFolderCommand::extensionPrompt()
{
    return std::string("Enter file extension to load:") + "\r\r" +
           "(* for all files, txt for all txt files, doc for all doc files, etc.)";
}

std::string AddFolderCommand::readSetting(const std::string &key, const std::string &defaultValue) const
{
    return m_services.settings->readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key,
                                            defaultValue);
}

void AddFolderCommand::writeSetting(const std::string &key, const std::string &text) const
{
    m_services.settings->writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key, text);
}

void AddFolderCommand::run()
{
    NumberedProcedure proc(m_report, m_location);
    std::string answer;
    proc.run(Step::AskExtension, [&] {
        const std::string extension = readSetting("Extension", "txt");
        answer = m_services.prompt->askText(extensionPrompt(), m_services.applicationTitle, extension);
        if (!answer.empty())
            writeSetting("Extension", answer);
    });
    if (answer.empty()) // 102: cancelled, or confirmed with nothing typed
        return;
    proc.run(Step::StoreExtension, [&] { writeSetting("Extension", answer); });

    std::string folder;
    proc.run(Step::ChooseFolder,
             [&] { folder = m_scan.browseForFolder("Please select folder:", readSetting("LastFolder", "")); });
    if (folder.empty()) // 108
        return;
    m_lastFolder = folder;
    proc.run(Step::StoreLastFolder, [&] { writeSetting("LastFolder", m_lastFolder); });

    proc.run(Step::ShowBusy, [&] { m_services.pointer->setPointerMode(IMousePointer::Busy); });
    addFolderTree(folder, "*." + answer, &proc);
    proc.run(Step::ShowDefault, [&] { m_services.pointer->setPointerMode(IMousePointer::Default); });
}

void AddFolderCommand::addFolderTree(const std::string &folder, const std::string &pattern)
{
    NumberedProcedure proc(m_report, m_location);
    addFolderTree(folder, pattern, &proc);
}

void AddFolderCommand::addFolderTree(const std::string &folder, const std::string &pattern, NumberedProcedure *proc)
{
    if (m_reportsUnreadableFolders && !checkStartingFolder(folder))
        return;
    // Every walk entry ends with exactly one '/'; the root already has its own.
    std::vector<std::string> walk{!folder.empty() && folder.back() == '/' ? folder : folder + "/"};
    runStep(proc, Step::WalkFolders, [&] { m_scan.listSubfolders(walk, true); });
    for (const std::string &entry : walk) {
        const std::string base = entry.substr(0, entry.size() - 1);
        // Each folder's files are listed when its turn comes, not from the walk's earlier look: the event loop
        // ran during the walk, and files may have come and gone meanwhile.
        std::vector<FolderScan::FileEntry> entries;
        runStep(proc, Step::ListFiles, [&] { entries = FolderScan::listFolderEntries(base, pattern); });
        // A folder's files go into the list together: nothing yields between the listing and the append, and one
        // insertion is far cheaper for the list's views than ten thousand.
        std::vector<std::string> accepted;
        // A name holds no separator: only a folder with a doubled one makes paths that need collapsing.
        const bool collapse = base.find("//") != std::string::npos || (!base.empty() && base.back() == '/');
        for (const FolderScan::FileEntry &entry : entries) {
            const std::string &name = entry.name;
            if (name.empty() || name[0] == '~') // 124: editors' and office programs' temporary files
                continue;
            std::string path;
            path.reserve(base.size() + 1 + name.size());
            path.append(base).append(1, '/').append(name);
            runStep(proc, Step::AcceptFile, [&] {
                // The listing already vouched for plain regular files; only links and the like are probed.
                const int attributes =
                    entry.listedAsRegular ? FileSystem::regularFileAttributes(name) : FileSystem::attributes(path);
                if ((entry.listedAsRegular || FolderScan::isExistingFile(path)) && attributes != HiddenFile)
                    accepted.push_back(collapse ? PathCleanup::collapseDoubledSeparators(path) : std::move(path));
            });
        }
        runStep(proc, Step::AppendFiles, [&] { m_files.appendMany(std::move(accepted)); });
    }
}

void AddFolderCommand::dropPaths(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths) {
        // A folder is walked whatever the "Extension" setting says; anything else is taken as it is, even a
        // path that no longer exists. An item whose attributes cannot be read is passed over.
        if (FileSystem::fileExists(path)) {
            const int attributes = FileSystem::attributes(path);
            if (attributes < 0)
                continue;
            if (attributes & FileSystem::Folder) {
                addFolderTree(path, "*.*", nullptr);
                continue;
            }
        }
        m_files.append(path);
    }
}
