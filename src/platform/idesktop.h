#pragma once

#include <string>

// Desktop services: opening a folder in the user's file manager, and a file in the program the desktop opens its
// kind with (never through a shell command).
class IDesktop
{
public:
    virtual ~IDesktop() = default;
    // False when no program could be started to show it.
    virtual bool openFolder(const std::string &folder) = 0;
    // False when no program could be started to open it.
    virtual bool openFile(const std::string &file) = 0;
};
