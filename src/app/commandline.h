#pragma once

#include <string>
#include <vector>

// The files and folders named on the window's command line (what a file manager's "Open With" passes), once the
// toolkit has taken its own options out.
class CommandLine
{
public:
    // The names in the order given, as bytes of the file-name encoding; a relative name is taken from
    // currentFolder, as the shell that gave it meant. Empty arguments name nothing.
    static std::vector<std::string> paths(int argc, const char *const *argv, const std::string &currentFolder);
};
