#include "app/windowcontrols.h"

#include "app/filelistview.h"
#include "app/reportview.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {
const char *const ListView1Tip = "Drag and drop files here. Double-click item to remove it. Move | line to right and "
                                 "out of window to reveal full names.";
const char *const ListView2Tip = "Double-click item to remove it. Move | line to right and out of window to reveal "
                                 "full names.";
const char *const NoRepeatTip = "In the line modes, deal the lines like cards: none comes again until every line "
                                "was drawn once, then a new round starts. Remembered between runs.";
const char *const SkipEmptyTip = "Empty lines, empty words and empty files take no part in any pick.";
} // namespace

const char *const WindowControls::NoRepeatCaption = "&Don't repeat until every line was drawn";

int WindowControls::pixels(int twips)
{
    return int(std::lround(double(twips) / TwipsPerPixel));
}

QFont WindowControls::windowFont(double pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

void WindowControls::paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(!qobject_cast<QRadioButton *>(widget) && !qobject_cast<QCheckBox *>(widget));
}

QPushButton *WindowControls::addPushButton(QWidget *window, QObject *pointerWatcher, int number, const char *caption,
                                           int left, int top, int width, int height)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), window);
    button->setObjectName(QStringLiteral("PushButton%1").arg(number));
    button->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    button->setFont(windowFont(11.25));
    button->setMouseTracking(true);
    button->installEventFilter(pointerWatcher);
    m_pushButtons[size_t(number)] = button;
    return button;
}

void WindowControls::create(QWidget *window, QObject *pointerWatcher)
{
    fileListView = new FileListView(window);
    fileListView->setObjectName(QStringLiteral("ListView1"));
    fileListView->setGeometry(pixels(120), pixels(120), pixels(7800), pixels(1935));
    fileListView->setToolTip(QString::fromLatin1(ListView1Tip));

    addPushButton(window, pointerWatcher, 1, "Add File(s)", 120, 2150, 3840, 405);
    addPushButton(window, pointerWatcher, 4, "Add All File(s) In Folder", 4080, 2150, 3840, 405);
    addPushButton(window, pointerWatcher, 3, "Clear List", 120, 2660, 3840, 405);
    addPushButton(window, pointerWatcher, 11, "Load Sample/Example Files", 4080, 2660, 3840, 405);

    optionFrame = new QGroupBox(QStringLiteral("Extract Option"), window);
    optionFrame->setObjectName(QStringLiteral("Frame1"));
    optionFrame->setGeometry(pixels(120), pixels(3120), pixels(7800), pixels(1785));
    optionFrame->setMouseTracking(true);
    optionFrame->installEventFilter(pointerWatcher);
    paintBackground(optionFrame, Qt::white);
    const char *const captions[] = {"Extract 1 line from each file", "Extract 1 line from all files",
                                    "Extract 1 word from each file", "Extract 1 word from all files"};
    const int tops[] = {300, 650, 1000, 1350};
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(captions[i]), optionFrame);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        option->setGeometry(pixels(360), pixels(tops[i]), pixels(2895), pixels(255));
        paintBackground(option, Qt::white);
        m_options[size_t(i)] = option;
    }
    // In the frame's free half, beside the options they qualify; the deal's box has a second line for the
    // round's state after a dealt run.
    noRepeat = new QCheckBox(QString::fromLatin1(NoRepeatCaption), optionFrame);
    noRepeat->setObjectName(QStringLiteral("NoRepeat"));
    noRepeat->setGeometry(pixels(3360), pixels(300), pixels(4380), pixels(510));
    noRepeat->setToolTip(QString::fromLatin1(NoRepeatTip));
    skipEmpty = new QCheckBox(QStringLiteral("Skip &empty lines and words"), optionFrame);
    skipEmpty->setObjectName(QStringLiteral("SkipEmpty"));
    skipEmpty->setGeometry(pixels(3360), pixels(1000), pixels(4380), pixels(255));
    skipEmpty->setToolTip(QString::fromLatin1(SkipEmptyTip));
    for (QCheckBox *box : {noRepeat, skipEmpty})
        paintBackground(box, Qt::white);

    addPushButton(window, pointerWatcher, 7, "Start Extracting Line Or Word", 120, 5025, 7800, 405);

    resultListView = new ReportView(window);
    resultListView->setObjectName(QStringLiteral("ListView2"));
    resultListView->setGeometry(pixels(120), pixels(5535), pixels(7800), pixels(1935));
    resultListView->setToolTip(QString::fromLatin1(ListView2Tip));

    addPushButton(window, pointerWatcher, 6, "Save Results As Text File", 120, 7560, 3840, 405);
    addPushButton(window, pointerWatcher, 2, "Save As Comma Delimited", 4080, 7560, 3840, 405);
    addPushButton(window, pointerWatcher, 8, "Copy Results To Clipboard", 120, 8070, 3840, 405);
    addPushButton(window, pointerWatcher, 9, "Clear List", 4080, 8070, 3840, 405);

    window->setMouseTracking(true);
    window->installEventFilter(pointerWatcher);
    arrangeTabOrder();
}

void WindowControls::arrangeTabOrder()
{
    const QList<QWidget *> order = {
        fileListView,     resultListView,   m_pushButtons[1], m_pushButtons[4], m_pushButtons[3],  m_pushButtons[7],
        m_pushButtons[6], m_pushButtons[2], m_pushButtons[9], m_pushButtons[8], m_pushButtons[11], optionFrame,
        m_options[0],     m_options[1],     m_options[2],     m_options[3],     noRepeat,          skipEmpty};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QPushButton *WindowControls::pushButton(int n) const
{
    return n >= 1 && n <= 11 ? m_pushButtons[size_t(n)] : nullptr;
}

QRadioButton *WindowControls::option(int n) const
{
    return n >= 1 && n <= 4 ? m_options[size_t(n - 1)] : nullptr;
}
