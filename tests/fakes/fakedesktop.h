#pragma once

#include "platform/idesktop.h"

#include <string>
#include <vector>

class FakeDesktop : public IDesktop
{
public:
    void openFolder(const std::string &folder) override { opened.push_back(folder); }
    std::vector<std::string> opened;
};
