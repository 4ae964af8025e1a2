#pragma once

#include <string>
#include <vector>

struct FileDialogSettings
{
    std::string fileName;
    std::string title;
    std::string filter; // description|pattern|description|pattern|
};

class IFileDialog
{
public:
    virtual ~IFileDialog() = default;
    // The chosen files' paths; none when cancelled.
    virtual std::vector<std::string> showOpen(const FileDialogSettings &settings) = 0;
    // The chosen path, or empty when cancelled.
    virtual std::string showSave(const FileDialogSettings &settings) = 0;
};
