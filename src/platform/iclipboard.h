#pragma once

#include <string>

class IClipboard
{
public:
    virtual ~IClipboard() = default;
    // Each returns false when the clipboard could not be used this time (another program holds it).
    virtual bool clear() = 0;
    virtual bool setText(const std::string &bytes) = 0;
};
