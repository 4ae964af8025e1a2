/*
 * Records every folder and file it is asked to open and answers each with opens, so a test can
 * play a desktop that cannot open them.
 */
#pragma once

#include "platform/idesktop.h"

#include <string>
#include <vector>

class FakeDesktop : public IDesktop
{
public:
    bool openFolder(const std::string &folder) override
    {
        opened.push_back(folder);
        return opens;
    }
    bool openFile(const std::string &file) override
    {
        openedFiles.push_back(file);
        return opens;
    }
    std::vector<std::string> opened;
    std::vector<std::string> openedFiles;
    bool opens = true; // false: as on a desktop without a file manager
};
