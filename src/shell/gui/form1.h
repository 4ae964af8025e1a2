#pragma once

#include "extract/extractionrun.h"
#include "extract/modeselection.h"
#include "extract/randomsource.h"
#include "filelist/addfilescommand.h"
#include "filelist/addfoldercommand.h"
#include "filelist/filelist.h"
#include "filelist/gui/textlistmodel.h"
#include "platform/imousepointer.h"
#include "platform/services.h"
#include "results/copytoclipboardcommand.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"
#include "results/savecommacommand.h"
#include "shell/dragreorder.h"
#include "shell/errorreport.h"
#include "shell/samplefiles.h"

#include <QCursor>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FileListView;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QtServices;
class ReportView;

// The program's one window: the two lists, the nine buttons, the mode frame, the pointer rules and the
// start-up that restores the saved choices. It keeps the window's pointer mode, so it is the pointer service
// every command is given.
class Form1 : public QWidget, public IMousePointer
{
    Q_OBJECT

public:
    static constexpr int TwipsPerPixel = 15;
    static int pixels(int twips);

    // The running program: real dialogs, settings file, clipboard and event loop.
    explicit Form1(const std::string &programFolder);
    // With the given services (their pointer is replaced by the window itself).
    Form1(const Services &services, const std::string &programFolder);
    ~Form1() override;

    // Runs once before the window is first shown.
    void formLoad();
    void centreOnScreen();

    // IMousePointer
    int pointerMode() const override { return m_pointerMode; }
    void setPointerMode(int mode) override;
    bool hasHandPointer() const { return m_handCursor.has_value(); }

    // Button handlers.
    void pushButton1Click();
    void pushButton2Click();
    void pushButton3Click();
    void pushButton4Click();
    void pushButton6Click();
    void pushButton7Click();
    void pushButton8Click();
    void pushButton9Click();
    void pushButton11Click();
    void optionClick(int option);

    // File list gestures.
    void listView1DblClick();
    void listView1KeyDown(int keyCode);
    void listView1MouseDown();
    void listView1ItemClick();
    void listView1MouseMove(const QPoint &viewportPos);
    void listView1MouseUp();
    void dropPaths(const std::vector<std::string> &paths);
    // Results list gestures.
    void listView2DblClick();
    void listView2MouseMove();

    const Services &services() const { return m_services; }
    FileList &fileList() { return m_files; }
    ResultList &resultList() { return m_results; }
    ModeSelection &modes() { return m_modes; }
    const DragReorder &dragReorder() const { return m_drag; }
    bool skinApplied() const { return m_skinApplied; }

    FileListView *listView1() const { return m_listView1; }
    ReportView *listView2() const { return m_listView2; }
    QGroupBox *frame1() const { return m_frame1; }
    // n is the design number: 1, 2, 3, 4, 6, 7, 8, 9 or 11.
    QPushButton *pushButton(int n) const;
    // n is 1..4.
    QRadioButton *option(int n) const;

protected:
    // Builds the sample catalogue on a start that finds none stored.
    virtual void buildSampleCatalogue();
    // Ends the process at once, also from inside a long operation's pass of the event loop.
    virtual void endProgram();

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct InjectedTag
    {
    };
    Form1(const Services *injected, const std::string &programFolder, InjectedTag);

    void createControls();
    QPushButton *addPushButton(int number, const char *caption, int left, int top, int width, int height);
    void connectControls();
    void arrangeTabOrder();
    void applySkin(const std::string &skinFile);
    void loadHandPointer(const std::string &cursorFile);
    void restoreOption(int option, const char *defaultValue);
    void showOptions();
    void applyCursor();
    void showDragPointer();
    void onMouseMoveOver(QWidget *widget, QMouseEvent *event);
    template <typename Handler> void handleEvent(Handler &&handler);

    std::unique_ptr<QtServices> m_qtServices;
    Services m_services;
    ErrorReport m_report;
    FileList m_files;
    ResultList m_results;
    TextListModel m_fileModel{m_files};
    TextListModel m_resultModel{m_results};
    ModeSelection m_modes;
    RandomSource m_random;
    ExtractionRun m_run;
    AddFilesCommand m_addFiles;
    AddFolderCommand m_addFolder;
    SampleFiles m_samples;
    SaveAlignedCommand m_saveAligned;
    SaveCommaCommand m_saveComma;
    CopyToClipboardCommand m_copyToClipboard;
    DragReorder m_drag;

    int m_pointerMode = Default;
    std::optional<QCursor> m_handCursor;
    std::optional<QCursor> m_dragCursor;
    bool m_skinApplied = false;

    FileListView *m_listView1 = nullptr;
    ReportView *m_listView2 = nullptr;
    QGroupBox *m_frame1 = nullptr;
    std::array<QPushButton *, 12> m_pushButtons{};
    std::array<QRadioButton *, 4> m_options{};
};
