#pragma once

#include <string>

struct FileDialogSettings
{
    std::string fileName;
    long flags = 0;
    std::string title;
    std::string filter; // description|pattern|description|pattern|
};

class IFileDialog
{
public:
    virtual ~IFileDialog() = default;
    // One path, or the folder and the names joined by NUL characters; empty when cancelled.
    // May throw Failure(DialogBufferTooSmall).
    virtual std::string showOpen(const FileDialogSettings &settings) = 0;
    // The chosen path, or empty when cancelled.
    virtual std::string showSave(const FileDialogSettings &settings) = 0;
};
