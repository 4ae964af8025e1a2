#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class ListviewTable;
class ResultList;

// What the window's two save buttons share: ask for a path with the Save dialog, show the busy pointer, write the
// rows as they are at that moment, show the arrow again, each step a numbered statement of the error report.
// A save says how it writes and which numbers its steps have.
class SaveResultsCommand
{
public:
    static constexpr const char *SaveDialogFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

    virtual ~SaveResultsCommand() = default;
    SaveResultsCommand(const SaveResultsCommand &) = delete;
    SaveResultsCommand &operator=(const SaveResultsCommand &) = delete;

    void run();

protected:
    // The statement numbers the error report gives a save's steps.
    struct Steps
    {
        int showDialog;
        // The program's own question whether to replace an existing file, before the busy pointer; 0 when the
        // writer asks it itself.
        int askToOverwrite;
        int showBusy;
        int write;
        int showArrow;
    };

    // location is the place the error report names for the command's failures: the caller's.
    SaveResultsCommand(const Services &services, ErrorReport &report, ResultList &results, std::string location,
                       Steps steps);

    // Writes rows to path, reporting its own failures to report.
    virtual void write(const ListviewTable &rows, const std::string &path) = 0;

    const Services &m_services;
    ErrorReport &m_report;

private:
    std::string m_location;
    ResultList &m_results;
    Steps m_steps;
};
