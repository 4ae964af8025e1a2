#pragma once

#include <string>

// The short program title that message boxes and prompts without a title of their own show.
class ApplicationTitle
{
public:
    static constexpr std::size_t MaximumLength = 40;

    // While the name is longer than the maximum, drop its last space and everything after it. A long name
    // without any space is kept whole, since there is nowhere to cut it.
    static std::string fromProductName(const std::string &name);
};
