#pragma once

#include "platform/idesktop.h"

class QtDesktop : public IDesktop
{
public:
    void openFolder(const std::string &folder) override;
};
