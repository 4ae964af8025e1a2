#include "filelist/addfilescommand.h"

#include "core/errorreport.h"
#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "filelist/filelist.h"
#include "filelist/pathcleanup.h"

#include <vector>

namespace {

// Read-only box ticked (1), multiple selection (512), explorer style (524288), long names (2097152).
constexpr long OpenFlags = 2621953;

std::vector<std::string> splitAtNul(const std::string &text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t nul = text.find('\0', start);
        if (nul == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, nul - start));
        start = nul + 1;
    }
}
} // namespace

AddFilesCommand::AddFilesCommand(const Services &services, ErrorReport &report, FileList &files, std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_files(files)
{
}

std::string AddFilesCommand::tooManyFilesMessage()
{
    return std::string("You've selected too many files to add.") + "\r\r" +
           "Please try adding via the \"Add All\" button.";
}

void AddFilesCommand::run()
{
    NumberedProcedure proc(m_report, m_location);
    FileDialogSettings settings;
    proc.run(100, [&] { settings.fileName.clear(); });
    proc.run(102, [&] { settings.flags = OpenFlags; });
    proc.run(104, [&] { settings.title = "Add File(s) - Hold Ctrl to select multiple files"; });
    proc.run(106, [&] { settings.filter = "All Files (*.*)|*.*|"; });

    std::string result;
    bool tooMany = false;
    proc.run(108, [&] {
        try {
            result = m_services.fileDialog->showOpen(settings);
        } catch (const Failure &failure) {
            if (failure.number() != Failure::DialogBufferTooSmall)
                throw;
            tooMany = true;
        }
    });
    if (tooMany) {
        m_services.messages->showMessage(tooManyFilesMessage(), IMessageBox::OkOnly, m_services.applicationTitle);
        return;
    }
    if (result.empty()) // 110: cancelled
        return;

    std::vector<std::string> parts;
    proc.run(112, [&] { parts = splitAtNul(result); });
    if (parts.size() == 1) {
        proc.run(118, [&] { m_files.append(parts[0]); });
        return;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        // A folder that already ends with '/' is the root; one more would read as a network path's prefix.
        const std::string &folder = parts[0];
        const bool hasSeparator = !folder.empty() && folder.back() == '/';
        std::string path;
        proc.run(128, [&] { path = hasSeparator ? folder + parts[i] : folder + "/" + parts[i]; });
        proc.run(130, [&] { path = PathCleanup::removeDoubleBackslashes(path); });
        proc.run(132, [&] { m_files.append(path); });
    }
}
