/*
 * Records each call's title and start folder and answers from the results queue in order; an empty
 * queue gives an empty path.
 */
#pragma once

#include "platform/ifolderchooser.h"

#include <deque>
#include <string>
#include <vector>

class FakeFolderChooser : public IFolderChooser
{
public:
    std::string chooseFolder(const std::string &title, const std::string &startFolder) override
    {
        titles.push_back(title);
        startFolders.push_back(startFolder);
        if (results.empty())
            return {};
        std::string result = results.front();
        results.pop_front();
        return result;
    }

    std::vector<std::string> titles;
    std::vector<std::string> startFolders;
    std::deque<std::string> results;
};
