#pragma once

#include "app/filelistgestures.h"
#include "app/listchangesignal.h"
#include "app/pickcontrols.h"
#include "app/pointerfollower.h"
#include "app/resultlistgestures.h"
#include "app/runpresentation.h"
#include "app/settingsbinding.h"
#include "app/windowcontrols.h"
#include "app/windowerrorreport.h"
#include "app/windowlayout.h"
#include "app/windowpointer.h"
#include "app/windowskin.h"
#include "filelist/addfilescommand.h"
#include "filelist/addfoldercommand.h"
#include "filelist/filelist.h"
#include "filelist/samplefiles.h"
#include "platform/services.h"
#include "qt/textlistmodel.h"
#include "results/copytoclipboardcommand.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"
#include "results/savecommacommand.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class FocusMark;
class ListMenus;
class QtServices;
class RunStatusLine;

// The program's one window (objectName "Form1", the name its error reports give): the two lists, the nine
// buttons and the mode frame, each wired to the command it starts, and the start-up that restores the saved
// choices. The window puts together the parts that do the work (its controls, the settings binding, the run's
// presentation, the lists' gestures) and answers each control with the command it calls.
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
    void storeChecks();
    void dropPaths(const std::vector<std::string> &paths);
    // The count box, the repeats and the sources boxes.
    void takePickCount();
    void storePickChecks();
    // A double-click or Enter on a result: its file in the editor when the row shows its source, else (a
    // double-click) the row leaves the list.
    void openOrRemoveResult();
    void openResult();
    // The listed files' deal starts over, as kestrand-pick's deal reset does.
    void resetDeal();
    // The deal's figure beside its box, read afresh.
    void showDealState();
    // The files and folders named on the command line, taken in as a drop once the event loop runs.
    void addCommandLinePaths(std::vector<std::string> paths);

    const WindowControls &controls() const { return m_controls; }
    const Services &services() const { return m_services; }
    FileList &fileList() { return m_files; }
    ResultList &resultList() { return m_results; }
    ModeSelection &modes() { return m_settingsBinding.modes(); }
    ExtractionRun &extractionRun() { return m_runPresentation.run(); }
    const RunOutcome &lastRunOutcome() const { return m_runPresentation.lastOutcome(); }
    const DragReorder &dragReorder() const { return m_fileGestures.dragReorder(); }
    bool skinApplied() const { return m_skin.applied(); }
    const FocusMark *focusMark() const { return m_focusMark; }
    const PickControls &pickControls() const { return m_picks; }
    RunStatusLine *statusLine() const { return m_statusLine; }
    ListMenus *listMenus() const { return m_menus; }

protected:
    // Builds the sample catalogue on a start that finds none stored.
    virtual void buildSampleCatalogue();
    // Ends the process at once, also from inside a long operation's pass of the event loop.
    virtual void endProgram();

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct InjectedTag
    {
    };
    MainWindow(const Services *injected, const std::string &programFolder, InjectedTag);

    void connectButtons();
    void connectFileList();
    void connectResultList();
    void connectRunExtras();
    // Runs the handler of one of the window's events, the procedure it is (as "ListView2_DblClick") and the
    // statement it runs there; see the definition.
    template <typename Handler> void handleEvent(const std::string &procedure, int statement, Handler &&handler);

    std::unique_ptr<QtServices> m_qtServices;
    Services m_services;
    WindowPointer m_pointer;
    WindowErrorReport m_report;
    FileList m_files;
    ResultList m_results;
    TextListModel m_fileModel{m_files};
    TextListModel m_resultModel{m_results};
    AddFilesCommand m_addFiles;
    AddFolderCommand m_addFolder;
    SampleFiles m_samples;
    SaveAlignedCommand m_saveAligned;
    SaveCommaCommand m_saveComma;
    CopyToClipboardCommand m_copyToClipboard;

    PointerFollower m_pointerFollower;
    WindowControls m_controls;
    WindowLayout m_layout;
    WindowSkin m_skin;
    SettingsBinding m_settingsBinding;
    RunPresentation m_runPresentation;
    FileListGestures m_fileGestures;
    ResultListGestures m_resultGestures;
    FocusMark *m_focusMark = nullptr; // a child of the window, after the controls it marks
    PickControls m_picks;
    RunStatusLine *m_statusLine = nullptr;
    ListMenus *m_menus = nullptr;
    std::unique_ptr<ListChangeSignal> m_fileChanges;
};
