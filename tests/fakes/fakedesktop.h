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
    std::vector<std::string> opened;
    bool opens = true; // false: as on a desktop without a file manager
};
