#pragma once

#include <string>

class IInputPrompt
{
public:
    virtual ~IInputPrompt() = default;
    // Returns the answer, or empty text when the user cancels.
    virtual std::string askText(const std::string &prompt, const std::string &title,
                                const std::string &defaultAnswer) = 0;
};
