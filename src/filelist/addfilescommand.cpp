#include "filelist/addfilescommand.h"

#include "core/errorreport.h"
#include "core/numberedprocedure.h"
#include "filelist/filelist.h"
#include "filelist/pathcleanup.h"

#include <vector>

namespace {
// The statement numbers the error report gives this command's steps.
struct Step
{
    static constexpr int ShowDialog = 108;
    static constexpr int AddOne = 118;
    static constexpr int AddEach = 132;
};
} // namespace

AddFilesCommand::AddFilesCommand(const Services &services, ErrorReport &report, FileList &files, std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_files(files)
{
}

void AddFilesCommand::run()
{
    NumberedProcedure proc(m_report, m_location);
    FileDialogSettings settings;
    settings.title = "Add File(s) - Hold Ctrl to select multiple files";
    settings.filter = "All Files (*.*)|*.*|";
    std::vector<std::string> chosen;
    proc.run(Step::ShowDialog, [&] { chosen = m_services.fileDialog->showOpen(settings); });
    // 110: cancelled when none. One file is listed as the dialog gave it; of several, doubled separators are
    // taken out of each.
    if (chosen.size() == 1) {
        proc.run(Step::AddOne, [&] { m_files.append(chosen.front()); });
        return;
    }
    for (const std::string &path : chosen)
        proc.run(Step::AddEach, [&] { m_files.append(PathCleanup::collapseDoubledSeparators(path)); });
}
