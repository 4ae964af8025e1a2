#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QTreeView;
class QWidget;

// Where the window's controls stand at any size. At the design size every control stands where the design put it;
// a larger window gives its extra width to every control, the two button columns sharing it, and its extra height
// to the two lists, half each, the controls below a list following it down. The lists' last columns widen with them.
// A smaller window, for a screen the design does not fit, takes the same from the lists, down to a few rows each.
// At a scale factor that is no whole number every control's edges stand on whole pixels of the screen.
class WindowLayout
{
public:
    static constexpr QSize DesignSize{536, 572};
    // The smallest window the controls still fit in, with a header and two rows in each list.
    static QSize smallestSize();

    // Notes every control of window at its design place; the window stands at the design size.
    void capture(QWidget *window, QTreeView *topList, QTreeView *bottomList);
    void arrange(const QSize &size);

private:
    struct Placed
    {
        QWidget *control;
        QRect design;
    };
    // The nearest place to at whose edge falls on a whole pixel of a screen with the given pixel ratio.
    static int onScreenPixel(int at, double ratio);

    static constexpr int ShortestList = 60;
    // The lists' heights at the design size; the results list leaves room for the status line under it.
    static constexpr int TopListHeight = 129;
    static constexpr int BottomListHeight = 105;

    QWidget *m_window = nullptr;
    std::vector<Placed> m_controls;
    QTreeView *m_topList = nullptr;
    QTreeView *m_bottomList = nullptr;
    QRect m_topDesign;
    QRect m_bottomDesign;
    int m_listWidth = 0;
};
