#pragma once

#include <string>
#include <vector>

// One folder's entries, read at once and put in the order of a listing (NameRules::listsBefore), so that every
// walk and every folder add takes them in the same order on every machine.
class FolderListing
{
public:
    struct Entry
    {
        std::string name;
        unsigned char type; // as the directory listing gave it (DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN, ...)
    };

    // The entries of folder (with or without a trailing '/'), without "." and "..". Throws Failure when the folder
    // cannot be read, and when it may be read but not searched: its names could be listed, but not one of its
    // files could be opened. A folder that is missing, or no folder, fails with Failure::PathNotFound.
    // With onlyPossibleFolders, entries that the listing already shows to be no folder (plain files, devices) are
    // left out before sorting: a walk looking for subfolders need not sort a folder's ten thousand files.
    static std::vector<Entry> read(const std::string &folder, bool onlyPossibleFolders = false);
    // A folder, or a link to one (which the walk then follows). folder ends with '/'.
    static bool isSubfolder(const std::string &folder, const Entry &entry);
    // The folder as a message names it: without its trailing '/' (the root keeps its own).
    static std::string shownName(const std::string &folder);
};
