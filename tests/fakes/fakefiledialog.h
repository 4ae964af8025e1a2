/*
 * Hands out scripted answers in queue order, from openResults for open dialogs and from results
 * for save dialogs. Each call's settings and kind go into the parallel lists opened and
 * wasOpenDialog. An empty queue gives an empty answer, as a cancelled dialog would.
 */
#pragma once

#include "core/failure.h"
#include "platform/ifiledialog.h"

#include <deque>
#include <string>
#include <vector>

// Returns scripted results; the text "!fail" makes the dialog fail.
class FakeFileDialog : public IFileDialog
{
public:
    std::vector<std::string> showOpen(const FileDialogSettings &settings) override
    {
        // The call is recorded before the queue is checked, so calls answered as cancelled are
        // counted too.
        record(settings, true);
        if (openResults.empty())
            return {};
        std::vector<std::string> result = openResults.front();
        openResults.pop_front();
        return result;
    }
    std::string showSave(const FileDialogSettings &settings) override
    {
        record(settings, false);
        if (results.empty())
            return {};
        std::string result = results.front();
        results.pop_front();
        // "!fail" is taken off the queue before the throw, so the next call gets the following
        // answer.
        if (result == "!fail")
            throw Failure(Failure::InvalidCall, "The dialog could not be shown");
        return result;
    }

    std::vector<FileDialogSettings> opened;
    std::vector<bool> wasOpenDialog;
    std::deque<std::string> results;
    std::deque<std::vector<std::string>> openResults;

private:
    void record(const FileDialogSettings &settings, bool open)
    {
        opened.push_back(settings);
        wasOpenDialog.push_back(open);
    }
};
