/*
 * Builds the window's controls at fixed design places given in twips and turned into pixels, each
 * with a translated caption or tooltip and an object name; the buttons also get a bold Arial font.
 * create must run before any accessor is used, since every control pointer starts null. It makes
 * the file list and its four buttons, the option frame with four radio buttons and two check
 * boxes, the start button, then the results list and its four buttons, and last chains the Tab
 * order through all of them.
 */
#include "app/windowcontrols.h"

#include "app/filelistview.h"
#include "app/reportview.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {
// Every caption and tip is English in the source and shown in the user's language where a translation has it.
QString translated(const char *source)
{
    // The context must match the one given to each QT_TRANSLATE_NOOP below, or no translation is
    // found and the English source text shows.
    return QCoreApplication::translate("WindowControls", source);
}

// QT_TRANSLATE_NOOP only marks the text for the translation tools and yields it unchanged; the
// lookup happens when translated() is called as the tooltip is set.
const char *const ListView1Tip = QT_TRANSLATE_NOOP(
    "WindowControls", "Drag and drop files here. Double-click item to remove it. Move | line to right and "
                      "out of window to reveal full names.");
const char *const ListView2Tip = QT_TRANSLATE_NOOP(
    "WindowControls", "Double-click item to remove it. Move | line to right and out of window to reveal "
                      "full names.");
const char *const NoRepeatTip = QT_TRANSLATE_NOOP(
    "WindowControls", "In the line modes, deal the lines like cards: none comes again until every line "
                      "was drawn once, then a new round starts. Remembered between runs.");
const char *const SkipEmptyTip =
    QT_TRANSLATE_NOOP("WindowControls", "Empty lines, empty words and empty files take no part in any pick.");
} // namespace

// Kept as the untranslated source text, so each use translates it under the WindowControls
// context.
const char *const WindowControls::NoRepeatCaption =
    QT_TRANSLATE_NOOP("WindowControls", "&Don't repeat until every line was drawn");

int WindowControls::pixels(int twips)
{
    // Rounds to the nearest pixel: 120 twips give 8, 405 give 27, and 650 give 43.33, so 43.
    return int(std::lround(double(twips) / TwipsPerPixel));
}

QFont WindowControls::windowFont(double pointSize)
{
    // Taken as a double so a fractional size such as 11.25 points is kept exactly.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

void WindowControls::paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    // Both the Window role and the widget's own background role get the colour, since a widget may
    // paint from a role other than Window.
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(!qobject_cast<QRadioButton *>(widget) && !qobject_cast<QCheckBox *>(widget));
}

QPushButton *WindowControls::addPushButton(QWidget *window, QObject *pointerWatcher, const char *name,
                                           const char *caption, int left, int top, int width, int height)
{
    auto *button = new QPushButton(translated(caption), window);
    // The object name is set untranslated, so it stays the same in every language.
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    button->setFont(windowFont(11.25));
    button->setMouseTracking(true);
    button->installEventFilter(pointerWatcher);
    return button;
}

void WindowControls::create(QWidget *window, QObject *pointerWatcher)
{
    m_fileListView = new FileListView(window);
    m_fileListView->setObjectName(QStringLiteral("ListView1"));
    // 8, 8, 520 by 129 pixels: the design column's full width, and the file list's design height.
    m_fileListView->setGeometry(pixels(120), pixels(120), pixels(7800), pixels(1935));
    m_fileListView->setToolTip(translated(ListView1Tip));

    m_addFiles = addPushButton(window, pointerWatcher, "PushButton1",
                               QT_TRANSLATE_NOOP("WindowControls", "Add File(s)"), 120, 2150, 3840, 405);
    m_addFolder =
        addPushButton(window, pointerWatcher, "PushButton4",
                      QT_TRANSLATE_NOOP("WindowControls", "Add All File(s) In Folder"), 4080, 2150, 3840, 405);
    m_clearFiles = addPushButton(window, pointerWatcher, "PushButton3",
                                 QT_TRANSLATE_NOOP("WindowControls", "Clear List"), 120, 2660, 3840, 405);
    m_loadSamples =
        addPushButton(window, pointerWatcher, "PushButton11",
                      QT_TRANSLATE_NOOP("WindowControls", "Load Sample/Example Files"), 4080, 2660, 3840, 405);

    m_optionFrame = new QGroupBox(translated(QT_TRANSLATE_NOOP("WindowControls", "Extract Option")), window);
    m_optionFrame->setObjectName(QStringLiteral("Frame1"));
    m_optionFrame->setGeometry(pixels(120), pixels(3120), pixels(7800), pixels(1785));
    m_optionFrame->setMouseTracking(true);
    m_optionFrame->installEventFilter(pointerWatcher);
    paintBackground(m_optionFrame, Qt::white);
    const char *const captions[] = {QT_TRANSLATE_NOOP("WindowControls", "Extract 1 line from each file"),
                                    QT_TRANSLATE_NOOP("WindowControls", "Extract 1 line from all files"),
                                    QT_TRANSLATE_NOOP("WindowControls", "Extract 1 word from each file"),
                                    QT_TRANSLATE_NOOP("WindowControls", "Extract 1 word from all files")};
    const int tops[] = {300, 650, 1000, 1350};
    // Option i + 1 is stored at index i; the tops step by 350 twips, giving 20, 43, 67 and 90
    // pixels.
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(translated(captions[i]), m_optionFrame);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        // 360 plus 2895 twips ends at 3255, short of the check boxes at 3360, so options and boxes
        // do not overlap at the design width.
        option->setGeometry(pixels(360), pixels(tops[i]), pixels(OptionWidthTwips), pixels(255));
        paintBackground(option, Qt::white);
        m_options[size_t(i)] = option;
    }
    // In the frame's free half, beside the options they qualify; the deal's box has a second line for the
    // round's state after a dealt run.
    m_noRepeat = new QCheckBox(translated(NoRepeatCaption), m_optionFrame);
    m_noRepeat->setObjectName(QStringLiteral("NoRepeat"));
    // 510 twips are 34 pixels, twice the 17 of the skip box, for the second line.
    m_noRepeat->setGeometry(pixels(3360), pixels(300), pixels(4380), pixels(510));
    m_noRepeat->setToolTip(translated(NoRepeatTip));
    m_skipEmpty =
        new QCheckBox(translated(QT_TRANSLATE_NOOP("WindowControls", "Skip &empty lines and words")), m_optionFrame);
    m_skipEmpty->setObjectName(QStringLiteral("SkipEmpty"));
    m_skipEmpty->setGeometry(pixels(3360), pixels(1000), pixels(4380), pixels(255));
    m_skipEmpty->setToolTip(translated(SkipEmptyTip));
    for (QCheckBox *box : {m_noRepeat, m_skipEmpty})
        paintBackground(box, Qt::white);

    m_start = addPushButton(window, pointerWatcher, "PushButton7",
                            QT_TRANSLATE_NOOP("WindowControls", "Start Extracting Line Or Word"), 120, 5025, 7800, 405);

    m_resultListView = new ReportView(window);
    m_resultListView->setObjectName(QStringLiteral("ListView2"));
    // The status line under it takes the list's last rows of the design.
    m_resultListView->setGeometry(pixels(120), pixels(5535), pixels(7800), pixels(1575));
    m_resultListView->setToolTip(translated(ListView2Tip));

    m_saveText = addPushButton(window, pointerWatcher, "PushButton6",
                               QT_TRANSLATE_NOOP("WindowControls", "Save Results As Text File"), 120, 7560, 3840, 405);
    m_saveComma = addPushButton(window, pointerWatcher, "PushButton2",
                                QT_TRANSLATE_NOOP("WindowControls", "Save As Comma Delimited"), 4080, 7560, 3840, 405);
    m_copyResults =
        addPushButton(window, pointerWatcher, "PushButton8",
                      QT_TRANSLATE_NOOP("WindowControls", "Copy Results To Clipboard"), 120, 8070, 3840, 405);
    m_clearResults = addPushButton(window, pointerWatcher, "PushButton9",
                                   QT_TRANSLATE_NOOP("WindowControls", "Clear List"), 4080, 8070, 3840, 405);

    // The window itself is watched as well, so the pointer watcher also sees moves over the space
    // between controls.
    window->setMouseTracking(true);
    window->installEventFilter(pointerWatcher);
    arrangeTabOrder();
}

QList<QPushButton *> WindowControls::pushButtons() const
{
    // Not the creation order: the start button comes between the two list groups, and the sample
    // loader last.
    return {m_addFiles,  m_addFolder,    m_clearFiles,  m_start,      m_saveText,
            m_saveComma, m_clearResults, m_copyResults, m_loadSamples};
}

void WindowControls::arrangeTabOrder()
{
    // Tab visits the two lists first, then the nine buttons, the frame, its four options and the
    // two boxes.
    QList<QWidget *> order = {m_fileListView, m_resultListView};
    for (QPushButton *button : pushButtons())
        order.append(button);
    order.append(m_optionFrame);
    for (QRadioButton *option : m_options)
        order.append(option);
    order.append({m_noRepeat, m_skipEmpty});
    // Each call links one control to the one before it, so starting at 1 chains the whole list in
    // order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
