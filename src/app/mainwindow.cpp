#include "app/mainwindow.h"

#include "app/applicationicon.h"
#include "app/controldescriptions.h"
#include "app/filelistview.h"
#include "app/focusmark.h"
#include "app/programend.h"
#include "app/reportview.h"
#include "app/windowshortcuts.h"
#include "core/applicationtitle.h"
#include "core/numberedprocedure.h"
#include "core/productinfo.h"
#include "platform/filesystem.h"
#include "qt/qtservices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <cstdlib>

namespace {
constexpr int ColumnWidthTwips = 7000;
} // namespace

const char *const MainWindow::FolderWalkLocation = "in DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 ";

MainWindow::MainWindow(const std::string &programFolder) : MainWindow(nullptr, programFolder, InjectedTag{}) {}

MainWindow::MainWindow(const Services &services, const std::string &programFolder)
    : MainWindow(&services, programFolder, InjectedTag{})
{
}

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
      m_resultGestures(m_controls, m_services, m_pointer, m_results)
{
    m_services.pointer = &m_pointer;
    m_services.programFolder = programFolder;

    setObjectName(QStringLiteral("Form1"));
    // A minimise box and no maximise box. The design's size is the smallest the window takes where the screen has
    // room for it; the user may enlarge it, and the lists grow with it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(pixels(8040), pixels(8580));
    setMinimumSize(size());
    setFont(WindowControls::windowFont(9));
    WindowControls::paintBackground(this, Qt::white);
    m_controls.create(this, &m_pointerFollower);
    m_pointerFollower.setOptionFrame(m_controls.optionFrame());
    WindowShortcuts::attach(this, m_controls);
    m_controls.resultListView()->setKeyGestures(true);
    m_controls.fileListView()->setListModel(&m_fileModel);
    m_controls.resultListView()->setListModel(&m_resultModel);
    connectButtons();
    connectFileList();
    connectResultList();
    m_layout.capture(this, m_controls.fileListView(), m_controls.resultListView());
    ControlDescriptions::apply(m_controls);
    // The file list has the focus when the window first shows, and the mark shows where it is.
    m_controls.fileListView()->setFocus(Qt::OtherFocusReason);
    m_focusMark = new FocusMark(this);
    m_settingsBinding.showOptions();
    m_pointer.setPointerMode(IMousePointer::Default);
}

MainWindow::~MainWindow() = default;

std::string MainWindow::location(const std::string &procedure)
{
    return "in Kestrand2021/08/31.Form1" + (procedure.empty() ? "" : "." + procedure) + " ";
}

template <typename Handler> void MainWindow::handleEvent(Handler &&handler)
{
    // The handlers report their own failures. Whatever still escapes one may not escape into the event loop, and
    // is reported here, at line 0 of the control that started it; a long operation it broke off may not leave the
    // busy pointer behind, which would refuse every later command.
    const bool wasBusy = m_pointer.isBusy();
    try {
        handler();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!wasBusy)
            m_pointer.setPointerMode(IMousePointer::Default);
        const QObject *control = sender();
        const std::string name = control ? control->objectName().toStdString() : std::string();
        try {
            NumberedProcedure(m_report, location(name)).run(0, [&] { std::rethrow_exception(failure); });
        } catch (...) {
            // The report itself failed: there is nowhere left to tell it.
        }
    }
}

void MainWindow::connectButtons()
{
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
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler] { handleEvent([&] { (this->*handler)(); }); });
    }
    int option = 0;
    for (QRadioButton *button : m_controls.options())
        connect(button, &QRadioButton::clicked, this,
                [this, option = ++option] { handleEvent([&] { chooseOption(option); }); });
    for (QCheckBox *box : {m_controls.noRepeatBox(), m_controls.skipEmptyBox()})
        connect(box, &QCheckBox::clicked, this, [this] { handleEvent([&] { storeChecks(); }); });
    connect(m_runPresentation.stopKey(), &QShortcut::activated, this,
            [this] { handleEvent([&] { stopExtraction(); }); });
}

void MainWindow::connectFileList()
{
    FileListView *files = m_controls.fileListView();
    connect(files, &ReportView::doubleClickedAnywhere, this,
            [this] { handleEvent([&] { m_fileGestures.removeRow(); }); });
    connect(files, &FileListView::keyPressed, this,
            [this](int keyCode) { handleEvent([&] { m_fileGestures.pressKey(keyCode); }); });
    connect(files, &FileListView::mousePressed, this, [this] { handleEvent([&] { m_fileGestures.press(); }); });
    connect(files, &FileListView::rowClicked, this, [this] { handleEvent([&] { m_fileGestures.clickRow(); }); });
    connect(files, &ReportView::mouseMoved, this,
            [this](const QPoint &pos) { handleEvent([&] { m_fileGestures.moveOver(pos); }); });
    connect(files, &FileListView::mouseReleased, this, [this] { handleEvent([&] { m_fileGestures.release(); }); });
    // The intake runs after the drop has finished, so the desktop's drag is not held while folders are walked.
    connect(
        files, &FileListView::pathsDropped, this,
        [this](const QList<QByteArray> &dropped) {
            std::vector<std::string> paths;
            paths.reserve(size_t(dropped.size()));
            for (const QByteArray &path : dropped)
                paths.push_back(path.toStdString());
            handleEvent([&] { dropPaths(paths); });
        },
        Qt::QueuedConnection);
}

void MainWindow::connectResultList()
{
    ReportView *results = m_controls.resultListView();
    connect(results, &ReportView::doubleClickedAnywhere, this,
            [this] { handleEvent([&] { m_resultGestures.removeRow(); }); });
    connect(results, &ReportView::mouseMoved, this, [this] { handleEvent([&] { m_resultGestures.moveOver(); }); });
    connect(results, &ReportView::deletePressed, this,
            [this] { handleEvent([&] { m_resultGestures.removeShownRow(); }); });
    connect(results, &ReportView::copyPressed, this, [this] { handleEvent([&] { m_resultGestures.copySelected(); }); });
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layout.arrange(event->size());
    if (m_focusMark)
        m_focusMark->refresh();
}

// ---- Start-up ----

void MainWindow::formLoad()
{
    NumberedProcedure proc(m_report, location("Form_Load"));
    const std::string &folder = m_services.programFolder;

    proc.run(100, [&] {
        const std::string skinFile = folder + "/x/o.cjs";
        if (FileSystem::isExistingFile(skinFile))
            m_skin.apply(*this, m_controls, skinFile);
    });

    bool handPointerPresent = false;
    proc.run(104, [&] { handPointerPresent = FileSystem::fileExists(folder + "/HAND-M.CUR"); });
    if (handPointerPresent)
        proc.run(106, [&] { m_pointer.loadHandPointer(folder + "/HAND-M.CUR"); });

    proc.run(108, [&] {
        const std::string snapshot = m_services.settings->readSetting(ProductInfo::SettingsApplication,
                                                                      ProductInfo::SettingsSection, "Snapshot", "");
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

    proc.run(136, [&] { m_settingsBinding.restoreOption(1, "1"); });
    proc.run(138, [&] { m_settingsBinding.restoreOption(2, "0"); });
    proc.run(140, [&] { m_settingsBinding.restoreOption(3, "0"); });
    proc.run(142, [&] { m_settingsBinding.restoreOption(4, "0"); });
    proc.run(144, [&] { m_settingsBinding.restoreChecks(); });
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
}

void MainWindow::storeChecks()
{
    const QObject *box = sender();
    NumberedProcedure proc(m_report,
                           location((box ? box->objectName().toStdString() : std::string("NoRepeat")) + "_Click"));
    proc.run(100, [&] { m_settingsBinding.storeChecks(); });
    proc.run(102, [&] { m_runPresentation.showDealState(); });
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
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { handleEvent([&] { dropPaths(paths); }); });
}

// ---- Shutdown ----

void MainWindow::closeEvent(QCloseEvent *event)
{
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
