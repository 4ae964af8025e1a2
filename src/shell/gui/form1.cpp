/*
 * Builds and runs the program's main window: a fixed-size form with a file list, four exclusive
 * extract options, a results list and nine push buttons, all placed in twips and converted by
 * pixels(). Each control's signal is routed through handleEvent to a Form1 method. Most of these
 * pass straight on to a member object (adding files, running, saving, copying, samples) that
 * shares the file list, the results and the option modes. formLoad runs its start-up steps as
 * numbered statements of a NumberedProcedure built on m_report. The pointer mode in m_pointerMode
 * changes with mouse moves through PointerRule and is shown by applyCursor.
 */
#include "shell/gui/form1.h"

#include "filelist/gui/filelistview.h"
#include "platform/failure.h"
#include "platform/filesystem.h"
#include "shell/applicationtitle.h"
#include "shell/gui/applicationicon.h"
#include "shell/gui/qtservices.h"
#include "shell/gui/reportview.h"
#include "shell/numberedprocedure.h"
#include "shell/pointerrule.h"
#include "shell/productinfo.h"
#include "shell/truthvalue.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Failure code thrown when the hand pointer's file cannot be read as a picture.
constexpr int InvalidPicture = 481;
// Width of each list's single column, converted by pixels() like every other measure here.
constexpr int ColumnWidthTwips = 7000;

const char *const ListView1Tip = "Drag and drop files here. Double-click item to remove it. Move | line to right and "
                                 "out of window to reveal full names.";
const char *const ListView2Tip = "Double-click item to remove it. Move | line to right and out of window to reveal "
                                 "full names.";

// A pointer image from a cursor or icon file. A cursor file keeps its hot spot in the first image's entry;
// an icon file has none, and the pointer's centre is used.
std::optional<QCursor> loadPointerImage(const std::string &path)
{
    // The path's bytes are decoded as Qt decodes local file names, not as UTF-8.
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QPixmap pixmap;
    // Only the ICO reader is asked. A file it cannot read, or one that gives an empty image,
    // yields no pointer.
    if (!pixmap.loadFromData(bytes, "ICO") || pixmap.isNull())
        return std::nullopt;
    QPoint hotSpot(-1, -1);
    // In the ICO directory, bytes 2 and 3 hold the little-endian file type, where 2 means a
    // cursor. Bytes 10 to 13 of the first entry are then its hot spot's x and y. The 22 bytes are
    // the 6-byte header plus one 16-byte entry.
    if (bytes.size() >= 22 && quint8(bytes[2]) == 2 && quint8(bytes[3]) == 0) {
        const int x = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
        const int y = quint8(bytes[12]) | (quint8(bytes[13]) << 8);
        // A hot spot outside the image is dropped, and the remaining (-1, -1) makes QCursor use
        // the image's centre.
        if (x < pixmap.width() && y < pixmap.height())
            hotSpot = QPoint(x, y);
    }
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

QFont windowFont(qreal pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

void paintBackground(QWidget *widget, const QColor &colour)
{
    // Option buttons fill with their background role (the button colour), the window and frame with Window.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    // Without automatic filling, a child widget such as the frame would not paint its Window
    // colour.
    widget->setAutoFillBackground(true);
}
} // namespace

int Form1::pixels(int twips)
{
    // Rounds to the nearest pixel, so two controls a whole number of twips apart may differ by one
    // pixel in spacing.
    return int(std::lround(double(twips) / TwipsPerPixel));
}

Form1::Form1(const std::string &programFolder) : Form1(nullptr, programFolder, InjectedTag{}) {}

Form1::Form1(const Services &services, const std::string &programFolder)
    : Form1(&services, programFolder, InjectedTag{})
{
}

// Without injected services, the form builds its own QtServices and takes its services from them.
// This relies on m_qtServices being declared before m_services, since members are initialised in
// declaration order. Every helper after them is built on m_services, m_report and the shared file,
// result and mode objects, so the same order decides that these are ready when used.
Form1::Form1(const Services *injected, const std::string &programFolder, InjectedTag)
    : QWidget(nullptr), m_qtServices(injected ? nullptr : std::make_unique<QtServices>(this)),
      m_services(injected ? *injected : m_qtServices->services()), m_report(*m_services.messages),
      m_modes(*m_services.settings), m_run(m_services, m_report, m_files, m_results, m_modes, m_random),
      m_addFiles(m_services, m_report, m_files), m_addFolder(m_services, m_report, m_files),
      m_samples(m_services, m_report, m_files), m_saveAligned(m_services, m_report, m_results),
      m_saveComma(m_services, m_report, m_results), m_copyToClipboard(m_services, m_report, m_results), m_drag(m_files)
{
    m_services.pointer = this;
    // formLoad and showDragPointer read the pictures, the skin and the sample files from this
    // folder.
    m_services.programFolder = programFolder;

    setObjectName(QStringLiteral("Form1"));
    // Fixed single border with a minimise box only: the user can neither resize nor maximise the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Sizes are in twips, like every geometry in createControls.
    setFixedSize(pixels(8040), pixels(8580));
    setFont(windowFont(9));
    paintBackground(this, Qt::white);
    // createControls must come first: connecting, tab order, showOptions and applyCursor all work
    // on the controls it makes.
    createControls();
    connectControls();
    arrangeTabOrder();
    showOptions();
    applyCursor();
}

Form1::~Form1() = default;

// Buttons are kept under their own number in m_pushButtons, so index 0 and numbers 5 and 10 hold
// no button. Each button is watched by eventFilter so that hovering over it can change the
// pointer.
QPushButton *Form1::addPushButton(int number, const char *caption, int left, int top, int width, int height)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QStringLiteral("PushButton%1").arg(number));
    button->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    button->setFont(windowFont(11.25));
    button->setMouseTracking(true);
    button->installEventFilter(this);
    m_pushButtons[size_t(number)] = button;
    return button;
}

void Form1::createControls()
{
    m_listView1 = new FileListView(this);
    m_listView1->setObjectName(QStringLiteral("ListView1"));
    m_listView1->setGeometry(pixels(120), pixels(120), pixels(7800), pixels(1935));
    m_listView1->setToolTip(QString::fromLatin1(ListView1Tip));
    m_listView1->setListModel(&m_fileModel);

    // The numbers are the buttons' names, not their order on screen; connectControls and
    // arrangeTabOrder find the buttons by these numbers.
    addPushButton(1, "Add File(s)", 120, 2150, 3840, 405);
    addPushButton(4, "Add All File(s) In Folder", 4080, 2150, 3840, 405);
    addPushButton(3, "Clear List", 120, 2660, 3840, 405);
    addPushButton(11, "Load Sample/Example Files", 4080, 2660, 3840, 405);

    m_frame1 = new QGroupBox(QStringLiteral("Extract Option"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(pixels(120), pixels(3120), pixels(7800), pixels(1785));
    m_frame1->setMouseTracking(true);
    m_frame1->installEventFilter(this);
    paintBackground(m_frame1, Qt::white);
    const char *const captions[] = {"Extract 1 line from each file", "Extract 1 line from all files",
                                    "Extract 1 word from each file", "Extract 1 word from all files"};
    const int tops[] = {300, 650, 1000, 1350};
    // Option i + 1 lives in m_options[i]; option(), the modes and the settings count options from
    // 1.
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(captions[i]), m_frame1);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        option->setGeometry(pixels(360), pixels(tops[i]), pixels(2895), pixels(255));
        paintBackground(option, Qt::white);
        m_options[size_t(i)] = option;
    }

    addPushButton(7, "Start Extracting Line Or Word", 120, 5025, 7800, 405);

    m_listView2 = new ReportView(this);
    m_listView2->setObjectName(QStringLiteral("ListView2"));
    m_listView2->setGeometry(pixels(120), pixels(5535), pixels(7800), pixels(1935));
    m_listView2->setToolTip(QString::fromLatin1(ListView2Tip));
    m_listView2->setListModel(&m_resultModel);

    addPushButton(6, "Save Results As Text File", 120, 7560, 3840, 405);
    addPushButton(2, "Save As Comma Delimited", 4080, 7560, 3840, 405);
    addPushButton(8, "Copy Results To Clipboard", 120, 8070, 3840, 405);
    addPushButton(9, "Clear List", 4080, 8070, 3840, 405);

    // The window watches its own moves too, so moves over its bare background reach
    // onMouseMoveOver.
    setMouseTracking(true);
    installEventFilter(this);
}

template <typename Handler> void Form1::handleEvent(Handler &&handler)
{
    // The handlers that report their own failures do so; a gesture that cannot be carried out simply does
    // nothing, and nothing may escape into the event loop.
    try {
        handler();
    } catch (...) {
    }
}

void Form1::connectControls()
{
    // Only these nine numbers have buttons, so each connect below finds one.
    const std::pair<int, void (Form1::*)()> buttons[] = {
        {1, &Form1::pushButton1Click}, {2, &Form1::pushButton2Click}, {3, &Form1::pushButton3Click},
        {4, &Form1::pushButton4Click}, {6, &Form1::pushButton6Click}, {7, &Form1::pushButton7Click},
        {8, &Form1::pushButton8Click}, {9, &Form1::pushButton9Click}, {11, &Form1::pushButton11Click}};
    for (const auto &[number, handler] : buttons) {
        connect(m_pushButtons[size_t(number)], &QPushButton::clicked, this,
                [this, handler = handler] { handleEvent([&] { (this->*handler)(); }); });
    }
    for (int i = 0; i < 4; ++i) {
        // Each option's lambda keeps its own 1-based number.
        connect(m_options[size_t(i)], &QRadioButton::clicked, this,
                [this, option = i + 1] { handleEvent([&] { optionClick(option); }); });
    }

    connect(m_listView1, &ReportView::doubleClickedAnywhere, this,
            [this] { handleEvent([&] { listView1DblClick(); }); });
    connect(m_listView1, &FileListView::keyPressed, this,
            [this](int keyCode) { handleEvent([&] { listView1KeyDown(keyCode); }); });
    connect(m_listView1, &FileListView::mousePressed, this, [this] { handleEvent([&] { listView1MouseDown(); }); });
    connect(m_listView1, &FileListView::rowClicked, this, [this] { handleEvent([&] { listView1ItemClick(); }); });
    connect(m_listView1, &ReportView::mouseMoved, this,
            [this](const QPoint &pos) { handleEvent([&] { listView1MouseMove(pos); }); });
    connect(m_listView1, &FileListView::mouseReleased, this, [this] { handleEvent([&] { listView1MouseUp(); }); });
    // The intake runs after the drop has finished, so the desktop's drag is not held while folders are walked.
    connect(
        m_listView1, &FileListView::pathsDropped, this,
        [this](const QList<QByteArray> &dropped) {
            // Paths arrive as bytes and are kept as bytes in std::string, without any change of
            // encoding.
            std::vector<std::string> paths;
            paths.reserve(size_t(dropped.size()));
            for (const QByteArray &path : dropped)
                paths.push_back(path.toStdString());
            handleEvent([&] { dropPaths(paths); });
        },
        Qt::QueuedConnection);

    connect(m_listView2, &ReportView::doubleClickedAnywhere, this,
            [this] { handleEvent([&] { listView2DblClick(); }); });
    connect(m_listView2, &ReportView::mouseMoved, this, [this] { handleEvent([&] { listView2MouseMove(); }); });
}

void Form1::arrangeTabOrder()
{
    // Focus moves through both lists first, then the buttons in the order listed, then the frame
    // and its four options. Each pair below links one widget to the next.
    const QList<QWidget *> order = {m_listView1,      m_listView2,      m_pushButtons[1],  m_pushButtons[4],
                                    m_pushButtons[3], m_pushButtons[7], m_pushButtons[6],  m_pushButtons[2],
                                    m_pushButtons[9], m_pushButtons[8], m_pushButtons[11], m_frame1,
                                    m_options[0],     m_options[1],     m_options[2],      m_options[3]};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QPushButton *Form1::pushButton(int n) const
{
    // Gives null for any number outside 1 to 11.
    return n >= 1 && n <= 11 ? m_pushButtons[size_t(n)] : nullptr;
}

QRadioButton *Form1::option(int n) const
{
    // Option numbers 1 to 4 map to indexes 0 to 3; any other number gives null.
    return n >= 1 && n <= 4 ? m_options[size_t(n - 1)] : nullptr;
}

void Form1::centreOnScreen()
{
    // Falls back to the primary screen before the window is on one. With no screen at all, the
    // window stays where it is.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Puts the window's centre on the centre of the screen's available area, the part left free of
    // task bars.
    move(area.center() - rect().center());
}

// ---- Start-up ----

void Form1::formLoad()
{
    // Each failure report from this procedure names this location and the number passed to run.
    NumberedProcedure proc(m_report, "in Kestrand2021/08/31.Form1.Form_Load ");
    const std::string &folder = m_services.programFolder;

    // The skin file is optional. When it is present but cannot be read, applySkin throws, and the
    // failure is reported as statement 100.
    proc.run(100, [&] {
        const std::string skinFile = folder + "/x/o.cjs";
        if (FileSystem::isExistingFile(skinFile))
            applySkin(skinFile);
    });

    bool handPointerPresent = false;
    // Checking and loading are separate statements, so their failures are reported under different
    // numbers. A failed check leaves handPointerPresent false, so loading is then skipped.
    proc.run(104, [&] { handPointerPresent = FileSystem::fileExists(folder + "/HAND-M.CUR"); });
    if (handPointerPresent)
        proc.run(106, [&] { loadHandPointer(folder + "/HAND-M.CUR"); });

    // The sample catalogue is built only when no Snapshot setting is stored.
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
    proc.run(130, [&] { m_listView1->header()->resizeSection(0, pixels(ColumnWidthTwips)); });
    proc.run(132, [&] { m_results.setColumnCaption("Results"); });
    proc.run(134, [&] { m_listView2->header()->resizeSection(0, pixels(ColumnWidthTwips)); });

    // When nothing is stored, option 1 comes back selected and the other three cleared.
    proc.run(136, [&] { restoreOption(1, "1"); });
    proc.run(138, [&] { restoreOption(2, "0"); });
    proc.run(140, [&] { restoreOption(3, "0"); });
    proc.run(142, [&] { restoreOption(4, "0"); });
}

void Form1::applySkin(const std::string &skinFile)
{
    // The window, the frame and the option buttons take the face colour of the user's buttons.
    const QColor face = palette().color(QPalette::Button);
    // Painted before the style sheet is opened. A skin that cannot be read still leaves the face
    // colour in place, while m_skinApplied stays false.
    paintBackground(this, face);
    paintBackground(m_frame1, face);
    for (QRadioButton *option : m_options)
        paintBackground(option, face);

    QFile file(QFile::decodeName(QByteArray::fromStdString(skinFile)));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(Failure::PathFileAccessError, "Path/File access error: " + skinFile);
    setStyleSheet(QString::fromUtf8(file.readAll()));
    m_skinApplied = true;
}

void Form1::loadHandPointer(const std::string &cursorFile)
{
    // The old pointer is dropped first, so after a failed load any later applyCursor in Custom
    // mode shows the arrow.
    m_handCursor.reset();
    std::optional<QCursor> cursor = loadPointerImage(cursorFile);
    if (!cursor)
        throw Failure(InvalidPicture, "Invalid picture");
    m_handCursor = std::move(cursor);
    applyCursor();
}

void Form1::buildSampleCatalogue()
{
    m_samples.buildSampleCatalogue();
}

void Form1::restoreOption(int option, const char *defaultValue)
{
    const std::string stored =
        m_services.settings->readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection,
                                         "Option" + std::to_string(option), defaultValue);
    const bool on = TruthValue::fromText(stored);
    const bool turnedOn = m_modes.setOption(option, on);
    // The buttons are shown from the modes even when no option was turned on, so a cleared option
    // appears cleared.
    showOptions();
    // Turning an option on is handled as the user's click on it, which stores all four states again.
    if (turnedOn)
        optionClick(option);
}

void Form1::showOptions()
{
    for (int i = 0; i < 4; ++i) {
        QRadioButton *option = m_options[size_t(i)];
        // The exclusive group would refuse to turn its last selected button off; start-up may have to.
        option->setAutoExclusive(false);
        option->setChecked(m_modes.isSelected(i + 1));
        option->setAutoExclusive(true);
    }
}

// ---- Pointer ----

void Form1::setPointerMode(int mode)
{
    m_pointerMode = mode;
    applyCursor();
}

void Form1::applyCursor()
{
    // Busy shows the wait pointer. Custom shows the hand pointer when one was loaded, and the
    // arrow otherwise. Every other mode shows the arrow.
    switch (m_pointerMode) {
    case Busy:
        setCursor(Qt::WaitCursor);
        break;
    case Custom:
        if (m_handCursor)
            setCursor(*m_handCursor);
        else
            setCursor(Qt::ArrowCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse moves over widgets are handled. The event then goes on to QWidget's own filter,
    // whose answer is returned.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType())
        onMouseMoveOver(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void Form1::onMouseMoveOver(QWidget *widget, QMouseEvent *event)
{
    PointerRule::Area area = PointerRule::Area::Background;
    if (widget == this || widget == m_frame1) {
        // A move that a control passed up to its parent belongs to the control, not to the background.
        if (widget->childAt(event->position().toPoint()))
            return;
    } else {
        // Besides the window and the frame, only the push buttons install this filter, so any
        // other watched widget is a button.
        area = PointerRule::Area::PushButton;
    }
    const int mode = PointerRule::modeAfterMove(m_pointerMode, area);
    // The cursor is set again only when PointerRule's answer differs from the current mode.
    if (mode != m_pointerMode)
        setPointerMode(mode);
}

// ---- Buttons ----

void Form1::pushButton1Click()
{
    m_addFiles.pushButton1Click();
}

void Form1::pushButton2Click()
{
    m_saveComma.pushButton2Click();
}

void Form1::pushButton3Click()
{
    NumberedProcedure proc(m_report, "in Kestrand2021/08/31.Form1.PushButton3_Click ");
    proc.run(100, [&] {
        // The file list is left as it is while a run is busy.
        if (!isBusy())
            m_files.clear();
    });
}

void Form1::pushButton4Click()
{
    m_addFolder.pushButton4Click();
}

void Form1::pushButton6Click()
{
    m_saveAligned.pushButton6Click();
}

void Form1::pushButton7Click()
{
    m_run.pushButton7Click();
}

void Form1::pushButton8Click()
{
    m_copyToClipboard.pushButton8Click();
}

void Form1::pushButton9Click()
{
    NumberedProcedure proc(m_report, "in Kestrand2021/08/31.Form1.PushButton9_Click ");
    proc.run(100, [&] { m_results.clear(); });
}

void Form1::pushButton11Click()
{
    m_samples.pushButton11Click();
}

void Form1::optionClick(int option)
{
    m_modes.optionClick(option);
    showOptions();
}

// ---- File list ----

void Form1::listView1DblClick()
{
    if (isBusy() || m_files.count() == 0)
        return;
    // Rows are numbered from 1, and a selection of 0 means no row is selected.
    const int selected = m_files.selected();
    if (selected == 0)
        return;
    m_files.removeAt(selected);
}

void Form1::listView1KeyDown(int keyCode)
{
    constexpr int DeleteKey = 46;
    // Delete removes the selected file exactly as a double-click does, including the busy check.
    if (keyCode == DeleteKey)
        listView1DblClick();
}

void Form1::listView1MouseDown()
{
    m_drag.mouseDown();
}

void Form1::listView1ItemClick()
{
    showDragPointer();
    m_drag.itemClick();
}

void Form1::showDragPointer()
{
    // The picture is read on the first click that needs it. A failed read leaves m_dragCursor
    // empty, so the next click tries again.
    if (!m_dragCursor)
        m_dragCursor = loadPointerImage(m_services.programFolder + "/drag.ico");
    // Without its picture the gesture still works, under a stock pointer that says the same.
    m_listView1->viewport()->setCursor(m_dragCursor ? *m_dragCursor : QCursor(Qt::DragMoveCursor));
}

void Form1::listView1MouseMove(const QPoint &viewportPos)
{
    // The file list counts as background for the pointer rule.
    const int mode = PointerRule::modeAfterMove(m_pointerMode, PointerRule::Area::Background);
    if (mode != m_pointerMode)
        setPointerMode(mode);
    if (!m_drag.dragActive())
        return;
    // The hovered row matters only during a drag; rowAt takes viewport coordinates.
    const int hovered = m_listView1->rowAt(viewportPos);
    if (!m_drag.mouseMove(hovered))
        return;
    // Gives a row to scroll into view, or 0 for none. It works from the pointer's height in the
    // viewport, the row height, the hovered row and the number of files.
    const int target = DragReorder::autoScrollTarget(viewportPos.y(), m_listView1->viewport()->height(),
                                                     m_listView1->rowHeight(), hovered, m_files.count());
    if (target != 0)
        m_listView1->ensureRowVisible(target);
}

void Form1::listView1MouseUp()
{
    m_drag.mouseUp();
    // Back to the window's own pointer, so the busy pointer shows over the list as everywhere else.
    m_listView1->viewport()->unsetCursor();
}

void Form1::dropPaths(const std::vector<std::string> &paths)
{
    m_addFolder.dropPaths(paths);
}

// ---- Results list ----

void Form1::listView2DblClick()
{
    if (isBusy() || m_results.count() == 0)
        return;
    const int selected = m_results.selected();
    if (selected == 0)
        return;
    m_results.removeAt(selected);
}

void Form1::listView2MouseMove()
{
    const int mode = PointerRule::modeAfterMove(m_pointerMode, PointerRule::Area::Background);
    if (mode != m_pointerMode)
        setPointerMode(mode);
}

// ---- Shutdown ----

void Form1::closeEvent(QCloseEvent *event)
{
    // Accepted before endProgram, which does not return.
    event->accept();
    endProgram();
}

void Form1::endProgram()
{
    // Every setting was stored when it changed; nothing is left to save, and no pending work may go on.
    std::fflush(nullptr);
    // _Exit runs no destructors and no exit handlers, so C output buffers are flushed by hand just
    // above.
    std::_Exit(EXIT_SUCCESS);
}
