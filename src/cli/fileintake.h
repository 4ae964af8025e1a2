#pragma once

#include <string>
#include <vector>

class ErrorReport;
class FileList;

// The files, folders and dropped paths of the command line into the file list, in command-line order.
class FileIntake
{
public:
    // One intake as the command line gave it.
    struct Entry
    {
        enum Kind { File, Folder, Dropped } kind;
        std::string path;
        std::string extension; // the --ext in force, for folders
    };

    // What cannot be walked is reported to report; the rest joins files.
    static void take(const std::vector<Entry> &entries, ErrorReport &report, FileList &files);
};
