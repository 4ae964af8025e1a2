#pragma once

#include "app/modeselection.h"
#include "app/windowcontrols.h"
#include "app/windowlayout.h"
#include "app/windowpointer.h"
#include "run/extractionrun.h"
#include "draw/randomsource.h"
#include "results/resultlistrowsink.h"
#include "filelist/addfilescommand.h"
#include "filelist/addfoldercommand.h"
#include "filelist/dragreorder.h"
#include "filelist/filelist.h"
#include "filelist/samplefiles.h"
#include "platform/messageboxerrorreport.h"
#include "platform/services.h"
#include "qt/textlistmodel.h"
#include "results/copytoclipboardcommand.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"
#include "results/savecommacommand.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class FileListView;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QShortcut;
class QtServices;
class ReportView;

// The program's one window (objectName "Form1", the name its error reports give): the two lists, the nine
// buttons and the mode frame, each wired to the command it starts, and the start-up that restores the saved
// choices.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TwipsPerPixel = WindowControls::TwipsPerPixel;
    static int pixels(int twips) { return WindowControls::pixels(twips); }
    // The place the error report names for a failure in one of the window's procedures, such as
    // "PushButton7_Click".
    static std::string location(const std::string &procedure);
    // The place it names for a failure of the folder walk behind "Add All File(s) In Folder" and a dropped folder.
    static const char *const FolderWalkLocation;

    // The running program: real dialogs, settings file, clipboard and event loop.
    explicit MainWindow(const std::string &programFolder);
    // With the given services (their pointer is replaced by the window's own).
    MainWindow(const Services &services, const std::string &programFolder);
    ~MainWindow() override;

    // Runs once before the window is first shown.
    void formLoad();
    // Opens at the design size, centred on the available area of the window's screen, shrunk where it does not fit.
    void centreOnScreen();
    // The same within an available area, for a window whose frame adds frame around it.
    void placeWithin(const QRect &available, const QMargins &frame);

    int pointerMode() const { return m_pointer.pointerMode(); }
    void setPointerMode(int mode) { m_pointer.setPointerMode(mode); }
    bool hasHandPointer() const { return m_pointer.hasHandPointer(); }

    // What the buttons and options do.
    void addFiles();
    void addFolder();
    void clearFileList();
    void loadSamples();
    void startExtraction();
    void stopExtraction();
    void saveAlignedText();
    void saveCommaDelimited();
    void copyResults();
    void clearResults();
    void chooseOption(int option);

    // File list gestures.
    void removeFileRow();
    void removeShownFileRow();
    void pressKeyInFileList(int keyCode);
    void pressOnFileList();
    void clickFileRow();
    void moveOverFileList(const QPoint &viewportPos);
    void releaseOnFileList();
    void dropPaths(const std::vector<std::string> &paths);
    // The files and folders named on the command line, taken in as a drop once the event loop runs.
    void addCommandLinePaths(std::vector<std::string> paths);
    // Results list gestures.
    void removeResultRow();
    void removeShownResultRow();
    void copySelectedResults();
    void moveOverResults();

    const Services &services() const { return m_services; }
    FileList &fileList() { return m_files; }
    ResultList &resultList() { return m_results; }
    ModeSelection &modes() { return m_modes; }
    ExtractionRun &extractionRun() { return m_run; }
    const RunOutcome &lastRunOutcome() const { return m_lastRunOutcome; }
    const DragReorder &dragReorder() const { return m_drag; }
    bool skinApplied() const { return m_skinApplied; }

    FileListView *fileListView() const { return m_controls.fileListView; }
    ReportView *resultListView() const { return m_controls.resultListView; }
    QGroupBox *optionFrame() const { return m_controls.optionFrame; }
    // n is the design number: 1, 2, 3, 4, 6, 7, 8, 9 or 11.
    QPushButton *pushButton(int n) const { return m_controls.pushButton(n); }
    // "Start Extracting Line Or Word" (PushButton7).
    QPushButton *startButton() const { return pushButton(7); }
    // n is 1..4.
    QRadioButton *option(int n) const { return m_controls.option(n); }
    QCheckBox *noRepeatBox() const { return m_controls.noRepeat; }
    QCheckBox *skipEmptyBox() const { return m_controls.skipEmpty; }

protected:
    // Builds the sample catalogue on a start that finds none stored.
    virtual void buildSampleCatalogue();
    // Ends the process at once, also from inside a long operation's pass of the event loop.
    virtual void endProgram();

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct InjectedTag
    {
    };
    MainWindow(const Services *injected, const std::string &programFolder, InjectedTag);

    void connectControls();
    void applySkin(const std::string &skinFile);
    void restoreOption(int option, const char *defaultValue);
    void showOptions();
    // The two check boxes beside the options: restored from and stored in the settings as the user sets them.
    void restoreChecks();
    void storeChecks();
    // The deal's check box caption, with the round's state after a dealt run.
    void showDealState();
    void followMouseMove(QWidget *widget, QMouseEvent *event);
    void showRunStarted();
    // One pass of a run: the title says how far it got, the events go through, and from the first file on the
    // pointer says the window is busy (which the list gestures read).
    void passDuringRun(const RunProgress &progress, bool startsFile);
    void showRunProgress(const RunProgress &progress);
    void showRunEnded();
    void enableButtons(bool enabled);
    template <typename Handler> void handleEvent(Handler &&handler);

    std::unique_ptr<QtServices> m_qtServices;
    Services m_services;
    WindowPointer m_pointer;
    MessageBoxErrorReport m_report;
    FileList m_files;
    ResultList m_results;
    TextListModel m_fileModel{m_files};
    TextListModel m_resultModel{m_results};
    ModeSelection m_modes;
    RandomSource m_random;
    ResultListRowSink m_resultRows{m_results};
    ExtractionRun m_run;
    RunOutcome m_lastRunOutcome;
    AddFilesCommand m_addFiles;
    AddFolderCommand m_addFolder;
    SampleFiles m_samples;
    SaveAlignedCommand m_saveAligned;
    SaveCommaCommand m_saveComma;
    CopyToClipboardCommand m_copyToClipboard;
    DragReorder m_drag;

    bool m_skinApplied = false;
    QShortcut *m_stopKey = nullptr;
    QString m_titleBeforeRun;
    QPointer<QWidget> m_focusBeforeRun;
    WindowControls m_controls;
    WindowLayout m_layout;
};
