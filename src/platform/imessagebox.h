#pragma once

#include <string>

// Modal message boxes. Texts are the program's bytes; adapters decode them for display.
class IMessageBox
{
public:
    enum Style : int { OkOnly = 0, YesNo = 4, Exclamation = 48 };
    enum Answer : int { Ok = 1, Yes = 6, No = 7 };

    virtual ~IMessageBox() = default;
    virtual int showMessage(const std::string &text, int style, const std::string &title) = 0;
};
