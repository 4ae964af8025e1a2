/*
 * Desktop adapter opening folders and files through Qt's desktop services.
 */
#pragma once

#include "platform/idesktop.h"

class QtDesktop : public IDesktop
{
public:
    bool openFolder(const std::string &folder) override;
    bool openFile(const std::string &file) override;
};
