#pragma once

#include "draw/randomsource.h"
#include "results/resultlistrowsink.h"
#include "run/extractionrun.h"

#include <QPointer>
#include <QString>
#include <string>
#include <vector>

class ErrorReport;
class FileList;
class ModeSelection;
class PickControls;
class QShortcut;
class QWidget;
class ResultList;
class RunStatusLine;
class WindowControls;
class WindowPointer;
struct RunProgress;
struct Services;

// A run as the window shows it: started with the options as they stand, its rows into the results list, the
// buttons off and Escape taken while it goes on, the title saying how far it got, the busy pointer from the first
// file on, and afterwards the title and focus given back, the deal's state beside its check box, and a word when
// there was nothing to run over.
class RunPresentation
{
public:
    // location is the place the error report names for the run's failures: the start button's.
    RunPresentation(QWidget &window, const WindowControls &controls, const Services &services, ErrorReport &report,
                    WindowPointer &pointer, std::string location);

    // The status line and the count, repeat and source controls a run reads its options from.
    void attach(RunStatusLine *status, const PickControls *picks);

    void start(FileList &files, ResultList &results, const ModeSelection &modes);
    // Asked during one of the run's passes; outside a run it does nothing.
    void stop();
    // The deal's check box caption, with the round's state while a line mode is selected and the box checked: read
    // afresh from the listed files where they are small enough, else as the latest dealt run left it.
    void showDealState(FileList &files, const ModeSelection &modes);

    // Escape, taken only while a run goes on; the window connects it to its stop.
    QShortcut *stopKey() const { return m_stopKey; }
    ExtractionRun &run() { return m_run; }
    const RunOutcome &lastOutcome() const { return m_lastOutcome; }

private:
    // One pass of a run: the title says how far it got, the events go through, and from the first file on the
    // pointer says the window is busy (which the list gestures read).
    void passDuringRun(const RunProgress &progress, bool startsFile);
    void showRunStarted();
    void showRunProgress(const RunProgress &progress);
    void showRunEnded();
    void enableButtons(bool enabled);

    QWidget &m_window;
    const WindowControls &m_controls;
    const Services &m_services;
    ErrorReport &m_report;
    WindowPointer &m_pointer;
    std::string m_location;
    ExtractionRun m_run;
    RandomSource m_random;
    RunOutcome m_lastOutcome;
    QShortcut *m_stopKey = nullptr;
    QString m_titleBeforeRun;
    QPointer<QWidget> m_focusBeforeRun;
    RunStatusLine *m_status = nullptr;
    const PickControls *m_picks = nullptr;
    // The files of the latest dealt run, whose figure stands while they stay listed.
    std::vector<std::string> m_lastDealtFiles;
};
