#include "app/mainwindow.h"

#include "app/applicationicon.h"
#include "app/filelistview.h"
#include "app/programend.h"
#include "app/reportview.h"
#include "app/windowshortcuts.h"
#include "core/applicationtitle.h"
#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "core/productinfo.h"
#include "core/truthvalue.h"
#include "platform/filesystem.h"
#include "qt/qtservices.h"
#include "results/clipboardtext.h"
#include "results/listviewtable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <chrono>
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
      m_modes(*m_services.settings), m_run(m_report, location("PushButton7_Click")),
      m_addFiles(m_services, m_report, m_files, location("PushButton1_Click")),
      m_addFolder(m_services, m_report, m_files, location("PushButton4_Click"), FolderWalkLocation),
      m_samples(m_services, m_report, m_files, location("PushButton11_Click")),
      m_saveAligned(m_services, m_report, m_results, location("PushButton6_Click")),
      m_saveComma(m_services, m_report, m_results, location("PushButton2_Click")),
      m_copyToClipboard(m_services, m_report, m_results, location("PushButton8_Click")), m_drag(m_files)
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
    m_controls.create(this, this);
    WindowShortcuts::attach(this, m_controls);
    m_controls.resultListView->setKeyGestures(true);
    m_controls.fileListView->setListModel(&m_fileModel);
    m_controls.resultListView->setListModel(&m_resultModel);
    connectControls();
    m_layout.capture(this, fileListView(), resultListView());
    showOptions();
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

void MainWindow::connectControls()
{
    const std::pair<int, void (MainWindow::*)()> buttons[] = {
        {1, &MainWindow::addFiles},    {2, &MainWindow::saveCommaDelimited}, {3, &MainWindow::clearFileList},
        {4, &MainWindow::addFolder},   {6, &MainWindow::saveAlignedText},    {7, &MainWindow::startExtraction},
        {8, &MainWindow::copyResults}, {9, &MainWindow::clearResults},       {11, &MainWindow::loadSamples}};
    for (const auto &[number, handler] : buttons) {
        connect(pushButton(number), &QPushButton::clicked, this,
                [this, handler = handler] { handleEvent([&] { (this->*handler)(); }); });
    }
    for (int i = 1; i <= 4; ++i)
        connect(option(i), &QRadioButton::clicked, this, [this, i] { handleEvent([&] { chooseOption(i); }); });
    for (QCheckBox *box : {noRepeatBox(), skipEmptyBox()})
        connect(box, &QCheckBox::clicked, this, [this] { handleEvent([&] { storeChecks(); }); });

    FileListView *files = fileListView();
    connect(files, &ReportView::doubleClickedAnywhere, this, [this] { handleEvent([&] { removeFileRow(); }); });
    connect(files, &FileListView::keyPressed, this,
            [this](int keyCode) { handleEvent([&] { pressKeyInFileList(keyCode); }); });
    connect(files, &FileListView::mousePressed, this, [this] { handleEvent([&] { pressOnFileList(); }); });
    connect(files, &FileListView::rowClicked, this, [this] { handleEvent([&] { clickFileRow(); }); });
    connect(files, &ReportView::mouseMoved, this,
            [this](const QPoint &pos) { handleEvent([&] { moveOverFileList(pos); }); });
    connect(files, &FileListView::mouseReleased, this, [this] { handleEvent([&] { releaseOnFileList(); }); });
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

    connect(resultListView(), &ReportView::doubleClickedAnywhere, this,
            [this] { handleEvent([&] { removeResultRow(); }); });
    connect(resultListView(), &ReportView::mouseMoved, this, [this] { handleEvent([&] { moveOverResults(); }); });
    connect(resultListView(), &ReportView::deletePressed, this,
            [this] { handleEvent([&] { removeShownResultRow(); }); });
    connect(resultListView(), &ReportView::copyPressed, this, [this] { handleEvent([&] { copySelectedResults(); }); });

    // Escape stops a run; it is taken only while one goes on.
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopKey->setEnabled(false);
    connect(m_stopKey, &QShortcut::activated, this, [this] { handleEvent([&] { stopExtraction(); }); });
}

void MainWindow::centreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window is first shown its frame is not known yet: a title bar is allowed for.
    QMargins frame(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), 0, 0);
    if (isVisible() && frameGeometry() != geometry())
        frame = QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    placeWithin(screen->availableGeometry(), frame);
}

void MainWindow::placeWithin(const QRect &available, const QMargins &frame)
{
    // Shrunk where the design does not fit (a small screen, a large scale factor), never below what the controls
    // need; the frame's top-left corner never lies above or left of the area, whatever is cut off at its bottom.
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = WindowLayout::DesignSize.boundedTo(room).expandedTo(WindowLayout::smallestSize());
    setMinimumSize(size);
    resize(size);
    const QSize framed = size.grownBy(frame);
    move(available.left() + std::max(0, (available.width() - framed.width()) / 2),
         available.top() + std::max(0, (available.height() - framed.height()) / 2));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layout.arrange(event->size());
}

// ---- Start-up ----

void MainWindow::formLoad()
{
    NumberedProcedure proc(m_report, location("Form_Load"));
    const std::string &folder = m_services.programFolder;

    proc.run(100, [&] {
        const std::string skinFile = folder + "/x/o.cjs";
        if (FileSystem::isExistingFile(skinFile))
            applySkin(skinFile);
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

    proc.run(128, [&] { m_files.setColumnCaption("Text File(s)"); });
    proc.run(130, [&] { fileListView()->header()->resizeSection(0, pixels(ColumnWidthTwips)); });
    proc.run(132, [&] { m_results.setColumnCaption("Results"); });
    proc.run(134, [&] { resultListView()->header()->resizeSection(0, pixels(ColumnWidthTwips)); });

    proc.run(136, [&] { restoreOption(1, "1"); });
    proc.run(138, [&] { restoreOption(2, "0"); });
    proc.run(140, [&] { restoreOption(3, "0"); });
    proc.run(142, [&] { restoreOption(4, "0"); });
    proc.run(144, [&] { restoreChecks(); });
}

void MainWindow::applySkin(const std::string &skinFile)
{
    // The window, the frame and the option buttons take the face colour of the user's buttons.
    const QColor face = palette().color(QPalette::Button);
    WindowControls::paintBackground(this, face);
    WindowControls::paintBackground(optionFrame(), face);
    for (int i = 1; i <= 4; ++i)
        WindowControls::paintBackground(option(i), face);
    for (QCheckBox *box : {noRepeatBox(), skipEmptyBox()})
        WindowControls::paintBackground(box, face);

    QFile file(QFile::decodeName(QByteArray::fromStdString(skinFile)));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(Failure::PathFileAccessError, "Path/File access error: " + skinFile);
    setStyleSheet(QString::fromUtf8(file.readAll()));
    m_skinApplied = true;
}

void MainWindow::buildSampleCatalogue()
{
    m_samples.buildSampleCatalogue();
}

void MainWindow::restoreOption(int option, const char *defaultValue)
{
    const std::string stored =
        m_services.settings->readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection,
                                         "Option" + std::to_string(option), defaultValue);
    const bool on = TruthValue::fromText(stored);
    const bool turnedOn = m_modes.setOption(option, on);
    showOptions();
    // Turning an option on is handled as the user's click on it, which stores all four states again.
    if (turnedOn)
        chooseOption(option);
}

void MainWindow::showOptions()
{
    for (int i = 1; i <= 4; ++i) {
        QRadioButton *button = option(i);
        // The exclusive group would refuse to turn its last selected button off; start-up may have to.
        button->setAutoExclusive(false);
        button->setChecked(m_modes.isSelected(i));
        button->setAutoExclusive(true);
    }
    const std::optional<ExtractMode> mode = m_modes.selectedMode();
    noRepeatBox()->setEnabled(mode == ExtractMode::LineFromEachFile || mode == ExtractMode::LineFromAllFiles);
}

void MainWindow::restoreChecks()
{
    const auto stored = [this](const char *key) {
        return TruthValue::fromText(m_services.settings->readSetting(ProductInfo::SettingsApplication,
                                                                     ProductInfo::SettingsSection, key, "False"));
    };
    noRepeatBox()->setChecked(stored("NoRepeat"));
    skipEmptyBox()->setChecked(stored("SkipEmpty"));
}

void MainWindow::storeChecks()
{
    m_services.settings->writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, "NoRepeat",
                                      TruthValue::toText(noRepeatBox()->isChecked()));
    m_services.settings->writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, "SkipEmpty",
                                      TruthValue::toText(skipEmptyBox()->isChecked()));
    showDealState();
}

void MainWindow::showDealState()
{
    QString caption = QString::fromLatin1(WindowControls::NoRepeatCaption);
    if (noRepeatBox()->isChecked() && m_lastRunOutcome.dealt)
        caption += QStringLiteral("\n(%1 of %2 left)").arg(m_lastRunOutcome.dealLeft).arg(m_lastRunOutcome.dealTotal);
    noRepeatBox()->setText(caption);
}

// ---- Pointer ----

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType())
        followMouseMove(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void MainWindow::followMouseMove(QWidget *widget, QMouseEvent *event)
{
    PointerRule::Area area = PointerRule::Area::Background;
    if (widget == this || widget == optionFrame()) {
        // A move that a control passed up to its parent belongs to the control, not to the background.
        if (widget->childAt(event->position().toPoint()))
            return;
    } else {
        area = PointerRule::Area::PushButton;
    }
    m_pointer.followMoveOver(area);
}

// ---- Buttons ----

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
    // A start asked for during the run's own pass of events changes nothing, and the run would refuse it too.
    if (m_run.running())
        return;
    showRunStarted();
    struct RunEnd
    {
        MainWindow &form;
        ~RunEnd() { form.showRunEnded(); }
    } runEnd{*this};
    PickOptions options;
    // The mode is read once, before any file, so changing the option meanwhile does not touch this run.
    options.mode = m_modes.selectedMode();
    options.deal = noRepeatBox()->isChecked() && noRepeatBox()->isEnabled();
    options.skipEmpty = skipEmptyBox()->isChecked();
    m_lastRunOutcome =
        m_run.start(m_files, m_resultRows, options, m_random,
                    [this](const RunProgress &progress, bool startsFile) { passDuringRun(progress, startsFile); });
    showDealState();
    if (!m_lastRunOutcome.noFiles) {
        m_pointer.setPointerMode(IMousePointer::Default);
        return;
    }
    // The start's one numbered statement of its own; the run's are the run's (RunSteps).
    constexpr int SayNoFiles = 226;
    NumberedProcedure(m_report, location("PushButton7_Click")).run(SayNoFiles, [&] {
        m_services.messages->showMessage("No files added.", IMessageBox::OkOnly, m_services.applicationTitle);
    });
}

void MainWindow::stopExtraction()
{
    if (m_run.running())
        m_run.requestStop();
}

void MainWindow::passDuringRun(const RunProgress &progress, bool startsFile)
{
    showRunProgress(progress);
    if (m_services.pump)
        m_services.pump->processEvents();
    if (startsFile && !m_run.stopRequested())
        m_pointer.setPointerMode(IMousePointer::Busy);
}

void MainWindow::showRunStarted()
{
    // The buttons would do nothing useful while a run goes on; the lists stay live to scroll and read, and the
    // options choose the next run's mode as ever.
    m_titleBeforeRun = windowTitle();
    m_focusBeforeRun = focusWidget();
    enableButtons(false);
    m_stopKey->setEnabled(true);
}

void MainWindow::showRunProgress(const RunProgress &progress)
{
    // A run over in a moment shows nothing; a longer one says how far it got, and how to stop it.
    if (progress.elapsed < std::chrono::milliseconds(500))
        return;
    setWindowTitle(QStringLiteral("%1 - file %2 of %3, %4 read - Esc stops")
                       .arg(QString::fromLatin1(ProductInfo::Name))
                       .arg(progress.file)
                       .arg(progress.files)
                       .arg(QLocale().formattedDataSize(qint64(progress.bytesRead))));
}

void MainWindow::showRunEnded()
{
    m_stopKey->setEnabled(false);
    enableButtons(true);
    setWindowTitle(m_titleBeforeRun);
    if (m_focusBeforeRun)
        m_focusBeforeRun->setFocus(Qt::OtherFocusReason);
}

void MainWindow::enableButtons(bool enabled)
{
    for (int n : {1, 2, 3, 4, 6, 7, 8, 9, 11})
        pushButton(n)->setEnabled(enabled);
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
    m_modes.selectMode(option);
    showOptions();
}

// ---- File list ----

void MainWindow::removeFileRow()
{
    if (m_pointer.isBusy() || m_files.count() == 0)
        return;
    const int selected = m_files.selected();
    if (selected == 0)
        return;
    m_files.removeAt(selected);
}

void MainWindow::removeShownFileRow()
{
    // A key acts on what the user sees: a selected row scrolled out of view is brought back, not removed unseen.
    const int selected = m_files.selected();
    if (selected != 0 && !fileListView()->isRowShown(selected)) {
        fileListView()->ensureRowVisible(selected);
        return;
    }
    removeFileRow();
}

void MainWindow::pressKeyInFileList(int keyCode)
{
    constexpr int DeleteKey = 46;
    if (keyCode == DeleteKey)
        removeShownFileRow();
}

void MainWindow::pressOnFileList()
{
    // A press carries no entry until it lands on a row (clickFileRow follows then): a drag from empty space must
    // not move the row an earlier drag left its entry in.
    m_drag.mouseUp();
}

void MainWindow::clickFileRow()
{
    m_pointer.showDragPointer(*fileListView()->viewport(), m_services.programFolder + "/drag.ico");
    m_drag.mouseDown();
    m_drag.itemClick();
}

void MainWindow::moveOverFileList(const QPoint &viewportPos)
{
    m_pointer.followMoveOver(PointerRule::Area::Background);
    if (!m_drag.dragActive())
        return;
    const int hovered = fileListView()->rowAt(viewportPos);
    if (!m_drag.mouseMove(hovered))
        return;
    const int target = DragReorder::autoScrollTarget(viewportPos.y(), fileListView()->viewport()->height(),
                                                     fileListView()->rowHeight(), hovered, m_files.count());
    if (target != 0)
        fileListView()->ensureRowVisible(target);
}

void MainWindow::releaseOnFileList()
{
    m_drag.mouseUp();
    WindowPointer::endDragPointer(*fileListView()->viewport());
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

// ---- Results list ----

void MainWindow::removeResultRow()
{
    if (m_pointer.isBusy() || m_results.count() == 0)
        return;
    const int selected = m_results.selected();
    if (selected == 0)
        return;
    m_results.removeAt(selected);
}

void MainWindow::removeShownResultRow()
{
    // After selecting all rows, Delete removes none of them: it removes one row, the one the user sees selected.
    const std::vector<int> selected = resultListView()->selectedRows();
    if (selected.size() != 1)
        return;
    if (!resultListView()->isRowShown(selected.front())) {
        resultListView()->ensureRowVisible(selected.front());
        return;
    }
    removeResultRow();
}

void MainWindow::copySelectedResults()
{
    std::vector<std::vector<std::string>> rows;
    for (int row : resultListView()->selectedRows())
        rows.push_back({std::string(m_results.textAt(row))});
    // The rows are joined as the copy button joins all of them; no message, as with any list's copy key.
    ClipboardText(m_services.clipboard, m_services.pump)
        .copyTable(ListviewTable({m_results.columnCaption()}, std::move(rows)));
}

void MainWindow::moveOverResults()
{
    m_pointer.followMoveOver(PointerRule::Area::Background);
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
