/*
 * Assembles the main window. It sets up its own Qt-backed services unless some are injected, then
 * the two lists and their models, the command objects behind each button, the settings binding,
 * the run presentation, the gestures and the menus. Every control is then wired to a handler. Each
 * signal runs through handleEvent, which names a procedure and statement so an escaping failure is
 * reported like the handlers' own numbered reports. formLoad must follow construction to apply the
 * skin, captions, widths and stored options before command-line paths are queued. Closing hides
 * the window and ends the process.
 */
#include "app/mainwindow.h"

#include "app/applicationicon.h"
#include "app/controldescriptions.h"
#include "app/dealstate.h"
#include "app/filelistview.h"
#include "app/focusmark.h"
#include "app/listmenus.h"
#include "app/programend.h"
#include "app/reportview.h"
#include "app/runstatusline.h"
#include "app/windowdroptarget.h"
#include "app/windowshortcuts.h"
#include "core/applicationtitle.h"
#include "core/numberedprocedure.h"
#include "core/productinfo.h"
#include "platform/filesystem.h"
#include "qt/qtservices.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {
// Both lists' first column gets this width, converted through pixels().
constexpr int ColumnWidthTwips = 7000;
// Start-up's last statement, after the window stands: the paths named on the command line.
constexpr int CommandLineStatement = 148;

// A menu entry's procedure, as "CopyResult_Click".
std::string menuProcedure(const QAction *action)
{
    return action->objectName().toStdString() + "_Click";
}
} // namespace

const char *const MainWindow::FolderWalkLocation = "in DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 ";

// The public constructors differ only in where the services come from: none passed means the
// window makes its own.
MainWindow::MainWindow(const std::string &programFolder) : MainWindow(nullptr, programFolder, InjectedTag{}) {}

MainWindow::MainWindow(const Services &services, const std::string &programFolder)
    : MainWindow(&services, programFolder, InjectedTag{})
{
}

// m_services refers into m_qtServices when nothing is injected, so m_qtServices must be built
// first. Each command object receives its own click procedure's location for its failure reports.
MainWindow::MainWindow(const Services *injected, const std::string &programFolder, InjectedTag)
    : QWidget(nullptr), m_qtServices(injected ? nullptr : std::make_unique<QtServices>(this)),
      m_services(injected ? *injected : m_qtServices->services()), m_pointer(*this), m_report(*m_services.messages),
      m_addFiles(m_services, m_report, m_files, location("PushButton1_Click")),
      m_addFolder(m_services, m_report, m_files, location("PushButton4_Click"), FolderWalkLocation),
      m_samples(m_services, m_report, m_files, location("PushButton11_Click")),
      m_saveAligned(m_services, m_report, m_results, location("PushButton6_Click")),
      m_saveComma(m_services, m_report, m_results, location("PushButton2_Click")),
      m_copyToClipboard(m_services, m_report, m_results, location("PushButton8_Click")),
      m_pointerFollower(*this, m_pointer), m_settingsBinding(*m_services.settings, m_controls),
      m_runPresentation(*this, m_controls, m_services, m_report, m_pointer, location("PushButton7_Click")),
      m_fileGestures(m_controls, m_services, m_pointer, m_files),
      m_resultGestures(m_controls, m_services, m_pointer, m_results), m_picks(*m_services.settings, m_controls)
{
    // Filled in only after the members above were built from m_services.
    m_services.pointer = &m_pointer;
    m_services.programFolder = programFolder;

    setObjectName(QStringLiteral("Form1"));
    // A minimise box and no maximise box. The design's size is the smallest the window takes where the screen has
    // room for it; the user may enlarge it, and the lists grow with it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The minimum size is set from this design size right after it is applied, so the window never
    // shrinks below it.
    resize(pixels(8040), pixels(8580));
    setMinimumSize(size());
    setFont(WindowControls::windowFont(9));
    WindowControls::paintBackground(this, Qt::white);
    // The controls must exist before the status line, picks, menus, shortcuts and connections
    // below look them up.
    m_controls.create(this, &m_pointerFollower);
    m_statusLine = new RunStatusLine(this);
    m_picks.create(this);
    m_runPresentation.attach(m_statusLine, &m_picks);
    m_menus = new ListMenus(this, m_controls, m_services, m_results, m_files);
    // Given no Qt parent; the unique_ptr owns it.
    m_fileChanges = std::make_unique<ListChangeSignal>(m_files, nullptr);
    m_pointerFollower.setOptionFrame(m_controls.optionFrame());
    WindowShortcuts::attach(this, m_controls);
    m_controls.resultListView()->setKeyGestures(true);
    m_controls.fileListView()->setListModel(&m_fileModel);
    m_controls.resultListView()->setListModel(&m_resultModel);
    connectButtons();
    connectFileList();
    connectResultList();
    connectRunExtras();
    // The layout records the lists' places once every control exists; resizeEvent then arranges
    // them from it.
    m_layout.capture(this, m_controls.fileListView(), m_controls.resultListView());
    ControlDescriptions::apply(m_controls);
    // The file list has the focus when the window first shows, and the mark shows where it is.
    m_controls.fileListView()->setFocus(Qt::OtherFocusReason);
    // Created after the file list takes focus, so the mark's first follow() finds the file list as
    // the window's focus widget.
    m_focusMark = new FocusMark(this);
    m_settingsBinding.showOptions();
    m_pointer.setPointerMode(IMousePointer::Default);
}

MainWindow::~MainWindow() = default;

// An empty procedure leaves out the dot and name; the result always ends in a space.
std::string MainWindow::location(const std::string &procedure)
{
    return "in Kestrand2021/08/31.Form1" + (procedure.empty() ? "" : "." + procedure) + " ";
}

template <typename Handler>
void MainWindow::handleEvent(const std::string &procedure, int statement, Handler &&handler)
{
    // The handlers report their own failures. Whatever still escapes one may not escape into the event loop, and
    // is reported here with the statement that failed: the numbered statement whose own report could not be
    // shown, else the statement of the event's procedure that ran the handler. A long operation it broke off may
    // not leave the busy pointer behind, which would refuse every later command.
    const bool wasBusy = m_pointer.isBusy();
    // Clears any stale failed-report place, so one taken after a failure belongs to this handler.
    m_report.takeFailedReport();
    try {
        handler();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A handler that started while busy leaves the pointer alone; one that set the busy
        // pointer itself has it reset.
        if (!wasBusy)
            m_pointer.setPointerMode(IMousePointer::Default);
        const std::optional<WindowErrorReport::Place> failedReport = m_report.takeFailedReport();
        const WindowErrorReport::Place place =
            failedReport ? *failedReport : WindowErrorReport::Place{location(procedure), statement};
        try {
            // Rethrowing inside a numbered run reports the failure at that place the same way the
            // handlers' own statements are reported.
            NumberedProcedure(m_report, place.location).run(place.line, [&] { std::rethrow_exception(failure); });
        } catch (...) {
            // The report itself failed: there is nowhere left to tell it.
        }
        // Cleared again, so nothing carries over to the next event.
        m_report.takeFailedReport();
    }
}

void MainWindow::connectButtons()
{
    // Each button's procedure name is its object name plus "_Click"; all buttons report at
    // statement 100.
    const std::pair<QPushButton *, void (MainWindow::*)()> buttons[] = {
        {m_controls.addFilesButton(), &MainWindow::addFiles},
        {m_controls.saveCommaButton(), &MainWindow::saveCommaDelimited},
        {m_controls.clearFilesButton(), &MainWindow::clearFileList},
        {m_controls.addFolderButton(), &MainWindow::addFolder},
        {m_controls.saveTextButton(), &MainWindow::saveAlignedText},
        {m_controls.startButton(), &MainWindow::startExtraction},
        {m_controls.copyResultsButton(), &MainWindow::copyResults},
        {m_controls.clearResultsButton(), &MainWindow::clearResults},
        {m_controls.loadSamplesButton(), &MainWindow::loadSamples}};
    for (const auto &[button, handler] : buttons) {
        const std::string procedure = button->objectName().toStdString() + "_Click";
        connect(button, &QPushButton::clicked, this, [this, handler = handler, procedure] {
            handleEvent(procedure, 100, [&] { (this->*handler)(); });
        });
    }
    // The counter increases as each radio button is connected, and the value is captured, so the
    // first button chooses option 1, the second option 2, and so on.
    int option = 0;
    for (QRadioButton *button : m_controls.options())
        connect(button, &QRadioButton::clicked, this, [this, option = ++option] {
            handleEvent("Option" + std::to_string(option) + "_Click", 100, [&] { chooseOption(option); });
        });
    // Both check boxes run storeChecks, each under its own procedure name.
    for (QCheckBox *box : {m_controls.noRepeatBox(), m_controls.skipEmptyBox()}) {
        const std::string procedure = box->objectName().toStdString() + "_Click";
        connect(box, &QCheckBox::clicked, this, [this, procedure] { handleEvent(procedure, 100, [&] { storeChecks(); }); });
    }
    // Esc during a run: the window's key.
    connect(m_runPresentation.stopKey(), &QShortcut::activated, this,
            [this] { handleEvent("Form_KeyDown", 100, [&] { stopExtraction(); }); });
}

void MainWindow::connectFileList()
{
    FileListView *files = m_controls.fileListView();
    connect(files, &ReportView::doubleClickedAnywhere, this,
            [this] { handleEvent("ListView1_DblClick", 100, [&] { m_fileGestures.removeRow(); }); });
    connect(files, &FileListView::keyPressed, this, [this](int keyCode) {
        handleEvent("ListView1_KeyDown", 100, [&] { m_fileGestures.pressKey(keyCode); });
    });
    connect(files, &FileListView::mousePressed, this,
            [this] { handleEvent("ListView1_MouseDown", 100, [&] { m_fileGestures.press(); }); });
    connect(files, &FileListView::rowClicked, this,
            [this] { handleEvent("ListView1_ItemClick", 100, [&] { m_fileGestures.clickRow(); }); });
    connect(files, &ReportView::mouseMoved, this, [this](const QPoint &pos) {
        handleEvent("ListView1_MouseMove", 100, [&] { m_fileGestures.moveOver(pos); });
    });
    connect(files, &FileListView::mouseReleased, this,
            [this] { handleEvent("ListView1_MouseUp", 100, [&] { m_fileGestures.release(); }); });
    // The intake runs after the drop has finished, so the desktop's drag is not held while folders are walked.
    connect(
        files, &FileListView::pathsDropped, this,
        [this](const QList<QByteArray> &dropped) {
            std::vector<std::string> paths;
            paths.reserve(size_t(dropped.size()));
            for (const QByteArray &path : dropped)
                paths.push_back(path.toStdString());
            handleEvent("ListView1_OLEDragDrop", 100, [&] { dropPaths(paths); });
        },
        Qt::QueuedConnection);
}

void MainWindow::connectResultList()
{
    ReportView *results = m_controls.resultListView();
    connect(results, &ReportView::doubleClickedAnywhere, this,
            [this] { handleEvent("ListView2_DblClick", 100, [&] { openOrRemoveResult(); }); });
    connect(results, &ReportView::mouseMoved, this,
            [this] { handleEvent("ListView2_MouseMove", 100, [&] { m_resultGestures.moveOver(); }); });
    // The list's keys: Delete, the copy key, Enter (connectRunExtras), each a statement of its own.
    connect(results, &ReportView::deletePressed, this,
            [this] { handleEvent("ListView2_KeyDown", 100, [&] { m_resultGestures.removeShownRow(); }); });
    // Delete, the copy key and Enter share one procedure and are told apart by statements 100, 102
    // and 104.
    connect(results, &ReportView::copyPressed, this,
            [this] { handleEvent("ListView2_KeyDown", 102, [&] { m_resultGestures.copySelected(); }); });
}

void MainWindow::connectRunExtras()
{
    connect(m_picks.countBox(), &QSpinBox::valueChanged, this,
            [this] { handleEvent("Picks_Change", 100, [&] { takePickCount(); }); });
    for (QCheckBox *box : {m_picks.repeatBox(), m_picks.sourceBox()}) {
        const std::string procedure = box->objectName().toStdString() + "_Click";
        connect(box, &QCheckBox::clicked, this,
                [this, procedure] { handleEvent(procedure, 100, [&] { storePickChecks(); }); });
    }
    connect(m_statusLine->stopButton(), &QPushButton::clicked, this,
            [this] { handleEvent("StopButton_Click", 100, [&] { stopExtraction(); }); });

    // Enter on a result opens its file, as a double-click on one with its source does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // A widget shortcut fires only while the result list has the focus, so Enter elsewhere
        // keeps its usual meaning.
        auto *open = new QShortcut(QKeySequence(key), m_controls.resultListView());
        open->setContext(Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this,
                [this] { handleEvent("ListView2_KeyDown", 104, [&] { openResult(); }); });
    }
    // Entries with a null handler are skipped by the loop below; the remove entries are connected
    // through menuEntries instead, where they go to the gestures.
    const std::pair<QAction *, void (MainWindow::*)()> entries[] = {
        {m_menus->openResultAction(), &MainWindow::openResult},
        {m_menus->removeResultAction(), nullptr},
        {m_menus->removeFileAction(), nullptr},
        {m_menus->resetDealAction(), &MainWindow::resetDeal}};
    for (const auto &[action, handler] : entries) {
        if (handler) {
            const std::string procedure = menuProcedure(action);
            connect(action, &QAction::triggered, this, [this, handler = handler, procedure] {
                handleEvent(procedure, 100, [&] { (this->*handler)(); });
            });
        }
    }
    // Each std::function is copied into its connection, so the array may go out of scope after the
    // loop.
    const std::pair<QAction *, std::function<void()>> menuEntries[] = {
        {m_menus->removeResultAction(), [this] { m_resultGestures.removeRow(); }},
        {m_menus->removeFileAction(), [this] { m_fileGestures.removeRow(); }},
        {m_menus->copyAction(), [this] { m_menus->copyResults(false); }},
        {m_menus->copyWithSourceAction(), [this] { m_menus->copyResults(true); }},
        {m_menus->openResultFolderAction(), [this] { m_menus->openResultFolder(); }},
        {m_menus->openFileFolderAction(), [this] { m_menus->openFileFolder(); }}};
    for (const auto &[action, entry] : menuEntries) {
        const std::string procedure = menuProcedure(action);
        connect(action, &QAction::triggered, this,
                [this, entry = entry, procedure] { handleEvent(procedure, 100, [&] { entry(); }); });
    }

    // A drop anywhere on the window goes through the same queued dropPaths as a drop on the file
    // list.
    auto *drops = new WindowDropTarget(this);
    connect(
        drops, &WindowDropTarget::pathsDropped, this,
        [this](const QList<QByteArray> &dropped) {
            std::vector<std::string> paths;
            for (const QByteArray &path : dropped)
                paths.push_back(path.toStdString());
            handleEvent("Form_OLEDragDrop", 100, [&] { dropPaths(paths); });
        },
        Qt::QueuedConnection);
    // Many rows added at once arrive as one changed(), so the deal state is recalculated once per
    // batch.
    connect(m_fileChanges.get(), &ListChangeSignal::changed, this,
            [this] { handleEvent("ListView1_Change", 100, [&] { showDealState(); }); });
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back in the window after editing a file elsewhere: the deal's figure follows the file.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        handleEvent("Form_Activate", 100, [&] { showDealState(); });
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layout.arrange(event->size());
    // The mark exists only from the constructor's end; before that a resize skips the refresh.
    if (m_focusMark)
        m_focusMark->refresh();
}

// ---- Start-up ----

void MainWindow::formLoad()
{
    // Each run below is one numbered statement, so a failure is reported with its own number.
    NumberedProcedure proc(m_report, location("Form_Load"));
    const std::string &folder = m_services.programFolder;

    proc.run(100, [&] {
        const std::string skinFile = folder + "/x/o.cjs";
        // The skin applies only when its file exists; without it the window keeps its built-in
        // look.
        if (FileSystem::isExistingFile(skinFile))
            m_skin.apply(*this, m_controls, skinFile);
    });

    // The check and the load are separate statements, so a missing cursor file skips statement 106
    // entirely.
    bool handPointerPresent = false;
    proc.run(104, [&] { handPointerPresent = FileSystem::fileExists(folder + "/HAND-M.CUR"); });
    if (handPointerPresent)
        proc.run(106, [&] { m_pointer.loadHandPointer(folder + "/HAND-M.CUR"); });

    proc.run(108, [&] {
        const std::string snapshot = m_services.settings->readSetting(ProductInfo::SettingsApplication,
                                                                      ProductInfo::SettingsSection, "Snapshot", "");
        // An empty stored snapshot triggers building the sample catalogue.
        if (snapshot.empty())
            buildSampleCatalogue();
    });

    proc.run(126, [&] {
        setWindowTitle(QString::fromLatin1(ProductInfo::Name));
        setWindowIcon(ApplicationIcon::create());
        m_services.applicationTitle = ApplicationTitle::fromProductName(ProductInfo::Name);
    });

    proc.run(128, [&] {
        m_files.setColumnCaption(QCoreApplication::translate("MainWindow", "Text File(s)").toUtf8().toStdString());
    });
    proc.run(130, [&] { m_controls.fileListView()->header()->resizeSection(0, pixels(ColumnWidthTwips)); });
    proc.run(132, [&] {
        m_results.setColumnCaption(QCoreApplication::translate("MainWindow", "Results").toUtf8().toStdString());
    });
    proc.run(134, [&] { m_controls.resultListView()->header()->resizeSection(0, pixels(ColumnWidthTwips)); });

    // Option 1 defaults to "1" and the others to "0", for when nothing is stored.
    proc.run(136, [&] { m_settingsBinding.restoreOption(1, "1"); });
    proc.run(138, [&] { m_settingsBinding.restoreOption(2, "0"); });
    proc.run(140, [&] { m_settingsBinding.restoreOption(3, "0"); });
    proc.run(142, [&] { m_settingsBinding.restoreOption(4, "0"); });
    proc.run(144, [&] { m_settingsBinding.restoreChecks(); });
    // The deal state is shown last, after every stored option and check is back in place.
    proc.run(146, [&] {
        m_picks.restore();
        showDealState();
    });
}

void MainWindow::buildSampleCatalogue()
{
    m_samples.buildSampleCatalogue();
}

// ---- Buttons and options ----

void MainWindow::addFiles()
{
    m_addFiles.run();
}

void MainWindow::saveCommaDelimited()
{
    m_saveComma.run();
}

void MainWindow::clearFileList()
{
    NumberedProcedure proc(m_report, location("PushButton3_Click"));
    proc.run(100, [&] {
        // While a run is busy, the click leaves the list as it is.
        if (!m_pointer.isBusy())
            m_files.clear();
    });
}

void MainWindow::addFolder()
{
    m_addFolder.run();
}

void MainWindow::saveAlignedText()
{
    m_saveAligned.run();
}

void MainWindow::startExtraction()
{
    m_runPresentation.start(m_files, m_results, m_settingsBinding.modes());
}

void MainWindow::stopExtraction()
{
    m_runPresentation.stop();
}

void MainWindow::copyResults()
{
    m_copyToClipboard.run();
}

void MainWindow::clearResults()
{
    NumberedProcedure proc(m_report, location("PushButton9_Click"));
    proc.run(100, [&] { m_results.clear(); });
}

void MainWindow::loadSamples()
{
    m_samples.loadSamples();
}

void MainWindow::chooseOption(int option)
{
    // A store that refuses the write is reported at the click's own statement; the choice stands all the same.
    NumberedProcedure proc(m_report, location("Option" + std::to_string(option) + "_Click"));
    proc.run(100, [&] { m_settingsBinding.chooseOption(option); });
    proc.run(102, [&] { showDealState(); });
}

void MainWindow::storeChecks()
{
    const QObject *box = sender();
    NumberedProcedure proc(m_report,
                           location((box ? box->objectName().toStdString() : std::string("NoRepeat")) + "_Click"));
    proc.run(100, [&] { m_settingsBinding.storeChecks(); });
    proc.run(102, [&] { showDealState(); });
}

void MainWindow::takePickCount()
{
    m_picks.takeCount();
}

void MainWindow::storePickChecks()
{
    m_picks.storeChecks();
}

void MainWindow::openOrRemoveResult()
{
    // A selected value of 0 means no row is selected. A double-click opens a result that has a
    // source; otherwise it removes the selected row.
    const int selected = m_results.selected();
    if (selected != 0 && m_results.sourceAt(selected))
        openResult();
    else
        m_resultGestures.removeRow();
}

void MainWindow::openResult()
{
    // Opening is refused while busy, as the menu's own entry is.
    if (m_pointer.isBusy())
        return;
    m_menus->openResultFile();
}

void MainWindow::resetDeal()
{
    if (m_pointer.isBusy())
        return;
    // LineFromAllFiles is kept; any other selected mode, or none, resets as LineFromEachFile.
    // Messages from the reset are reported at ResetDeal's statement 100.
    const std::optional<ExtractMode> mode = modes().selectedMode();
    DealState::reset(m_files, mode == ExtractMode::LineFromAllFiles ? *mode : ExtractMode::LineFromEachFile,
                     [this](const std::string &message) { m_report.reportError(location("ResetDeal"), 100, message); });
    showDealState();
}

void MainWindow::showDealState()
{
    m_runPresentation.showDealState(m_files, modes());
}

void MainWindow::dropPaths(const std::vector<std::string> &paths)
{
    m_addFolder.dropPaths(paths);
}

void MainWindow::addCommandLinePaths(std::vector<std::string> paths)
{
    // Queued, so the window stands before a large folder is walked, as after a drop.
    if (paths.empty())
        return;
    // A zero timeout runs after the window shows and the event loop starts; failures are reported
    // as a Form_Load statement, following start-up's own statements.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] {
        handleEvent("Form_Load", CommandLineStatement, [&] { dropPaths(paths); });
    });
}

// ---- Shutdown ----

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The close is accepted, and endProgram then ends the process without returning to the event
    // loop's own close handling.
    event->accept();
    endProgram();
}

void MainWindow::endProgram()
{
    // Every setting was stored when it changed; nothing is left to save, and no pending work may go on. The window
    // goes first, so it is gone at once however long the clipboard keeper takes.
    hide();
    ProgramEnd::endNow(EXIT_SUCCESS);
}
