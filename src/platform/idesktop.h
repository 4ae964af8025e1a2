#pragma once

#include <string>

// Desktop services: opening a folder in the user's file manager (never through a shell command).
class IDesktop
{
public:
    virtual ~IDesktop() = default;
    // False when no program could be started to show it.
    virtual bool openFolder(const std::string &folder) = 0;
};
