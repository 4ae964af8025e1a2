#pragma once

#include <QColor>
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
// (the documented control name), and the order Tab visits them. The controls belong to the window.
class WindowControls
{
public:
    static constexpr int TwipsPerPixel = 15;
    static int pixels(int twips);
    static QFont windowFont(double pointSize);
    // The window and the frame fill with the colour. Option buttons only take it as their background role and
    // fill nothing: a style may shade the inside of a frame (Fusion does), and the frame must show behind them.
    static void paintBackground(QWidget *widget, const QColor &colour);

    // Lays the controls out on window; pointerWatcher sees the mouse moves over the buttons, the frame and
    // the window itself.
    void create(QWidget *window, QObject *pointerWatcher);

    // n is the design number: 1, 2, 3, 4, 6, 7, 8, 9 or 11.
    QPushButton *pushButton(int n) const;
    // n is 1..4.
    QRadioButton *option(int n) const;

    FileListView *fileListView = nullptr;
    ReportView *resultListView = nullptr;
    QGroupBox *optionFrame = nullptr;
    // Beside the options: deal without repeats (the line modes), and skip empty lines and words.
    QCheckBox *noRepeat = nullptr;
    QCheckBox *skipEmpty = nullptr;
    static const char *const NoRepeatCaption;

private:
    QPushButton *addPushButton(QWidget *window, QObject *pointerWatcher, int number, const char *caption, int left,
                               int top, int width, int height);
    void arrangeTabOrder();

    std::array<QPushButton *, 12> m_pushButtons{};
    std::array<QRadioButton *, 4> m_options{};
};
