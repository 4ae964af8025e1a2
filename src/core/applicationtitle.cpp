/*
 * Cuts whole words from the end: a 45-character name whose last space is at 34 becomes 34
 * characters.
 */
#include "core/applicationtitle.h"

std::string ApplicationTitle::fromProductName(const std::string &name)
{
    std::string title = name;
    while (title.size() > MaximumLength) {
        const std::size_t lastSpace = title.rfind(' ');
        if (lastSpace == std::string::npos)
            break;
        title.erase(lastSpace);
    }
    return title;
}
