#pragma once

#include "core/failure.h"
#include "platform/ifiledialog.h"

#include <deque>
#include <string>
#include <vector>

// Returns scripted results; the text "!20476" makes the dialog fail as with a too-small buffer.
class FakeFileDialog : public IFileDialog
{
public:
    std::string showOpen(const FileDialogSettings &settings) override { return next(settings, true); }
    std::string showSave(const FileDialogSettings &settings) override { return next(settings, false); }

    std::vector<FileDialogSettings> opened;
    std::vector<bool> wasOpenDialog;
    std::deque<std::string> results;

private:
    std::string next(const FileDialogSettings &settings, bool open)
    {
        opened.push_back(settings);
        wasOpenDialog.push_back(open);
        if (results.empty())
            return {};
        std::string result = results.front();
        results.pop_front();
        if (result == "!20476")
            throw Failure(Failure::DialogBufferTooSmall, "Buffer too small");
        return result;
    }
};
