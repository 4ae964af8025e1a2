#include "cli/fileintake.h"

#include "filelist/addfoldercommand.h"
#include "filelist/filelist.h"
#include "platform/services.h"

void FileIntake::take(const std::vector<Entry> &entries, ErrorReport &report, FileList &files)
{
    // The walk needs nothing of a window: no chooser, no prompt, no events to let through. Standard error shows
    // no procedure names, so none is given.
    const Services none;
    AddFolderCommand intake(none, report, files, {}, {});
    // Unlike the window, the command line names every folder it cannot walk.
    intake.setReportsUnreadableFolders(true);
    for (const Entry &entry : entries) {
        if (entry.kind == Entry::File)
            files.append(entry.path);
        else if (entry.kind == Entry::Folder)
            intake.addFolderTree(entry.path, "*." + entry.extension);
        else
            intake.dropPaths({entry.path});
    }
}
