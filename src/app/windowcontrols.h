#pragma once

#include <QColor>
#include <QList>
#include <array>

class FileListView;
class QCheckBox;
class QFont;
class QGroupBox;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;
class ReportView;

// The window's controls as the user sees them: where each stands, its caption, font, tooltip and object name
// (the documented control name, which error reports and style sheets use), and the order Tab visits them. The code
// reaches each control by what it does; the controls belong to the window.
class WindowControls
{
public:
    static constexpr int TwipsPerPixel = 15;
    // The mode options' width in the design; a long caption may widen them up to the frame's second column.
    static constexpr int OptionWidthTwips = 2895;
    static int pixels(int twips);
    static QFont windowFont(double pointSize);
    // The window and the frame fill with the colour. Option buttons only take it as their background role and
    // fill nothing: a style may shade the inside of a frame (Fusion does), and the frame must show behind them.
    static void paintBackground(QWidget *widget, const QColor &colour);

    // Lays the controls out on window; pointerWatcher sees the mouse moves over the buttons, the frame and
    // the window itself.
    void create(QWidget *window, QObject *pointerWatcher);

    FileListView *fileListView() const { return m_fileListView; }
    ReportView *resultListView() const { return m_resultListView; }

    // The file list's four buttons: PushButton1, PushButton4, PushButton3 and PushButton11.
    QPushButton *addFilesButton() const { return m_addFiles; }
    QPushButton *addFolderButton() const { return m_addFolder; }
    QPushButton *clearFilesButton() const { return m_clearFiles; }
    QPushButton *loadSamplesButton() const { return m_loadSamples; }
    // "Start Extracting Line Or Word" (PushButton7).
    QPushButton *startButton() const { return m_start; }
    // The results list's four buttons: PushButton6, PushButton2, PushButton8 and PushButton9.
    QPushButton *saveTextButton() const { return m_saveText; }
    QPushButton *saveCommaButton() const { return m_saveComma; }
    QPushButton *copyResultsButton() const { return m_copyResults; }
    QPushButton *clearResultsButton() const { return m_clearResults; }
    // All nine, in the order Tab visits them.
    QList<QPushButton *> pushButtons() const;

    // "Extract Option" (Frame1) and the four options in it, Option1..Option4.
    QGroupBox *optionFrame() const { return m_optionFrame; }
    QRadioButton *lineFromEachFileOption() const { return m_options[0]; }
    QRadioButton *lineFromAllFilesOption() const { return m_options[1]; }
    QRadioButton *wordFromEachFileOption() const { return m_options[2]; }
    QRadioButton *wordFromAllFilesOption() const { return m_options[3]; }
    // The four in the order their stored keys are numbered ("Option1" first), as ModeSelection numbers them.
    const std::array<QRadioButton *, 4> &options() const { return m_options; }

    // Beside the options: deal without repeats (the line modes), and skip empty lines and words.
    QCheckBox *noRepeatBox() const { return m_noRepeat; }
    QCheckBox *skipEmptyBox() const { return m_skipEmpty; }
    static const char *const NoRepeatCaption;

private:
    QPushButton *addPushButton(QWidget *window, QObject *pointerWatcher, const char *name, const char *caption,
                               int left, int top, int width, int height);
    void arrangeTabOrder();

    FileListView *m_fileListView = nullptr;
    ReportView *m_resultListView = nullptr;
    QPushButton *m_addFiles = nullptr;
    QPushButton *m_addFolder = nullptr;
    QPushButton *m_clearFiles = nullptr;
    QPushButton *m_loadSamples = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_saveText = nullptr;
    QPushButton *m_saveComma = nullptr;
    QPushButton *m_copyResults = nullptr;
    QPushButton *m_clearResults = nullptr;
    QGroupBox *m_optionFrame = nullptr;
    std::array<QRadioButton *, 4> m_options{};
    QCheckBox *m_noRepeat = nullptr;
    QCheckBox *m_skipEmpty = nullptr;
};
