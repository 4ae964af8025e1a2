#pragma once

#include <string>

class IFolderChooser
{
public:
    virtual ~IFolderChooser() = default;
    // The chosen folder without a trailing separator (the root keeps its own), or empty text.
    virtual std::string chooseFolder(const std::string &title, const std::string &startFolder) = 0;
};
