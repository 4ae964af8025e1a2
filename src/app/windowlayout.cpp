#include "app/windowlayout.h"

#include <QHeaderView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// The design's one column of controls: the full width, and the gap between its two halves.
constexpr int ColumnLeft = 8;
constexpr int ColumnWidth = 520;
constexpr int HalfGap = 8;

struct Span
{
    int start;
    int length;
};

// Where a control of the design column stands across a column of the given width.
Span across(const QRect &design, int width)
{
    const int leftHalf = (width - HalfGap) / 2;
    const int middle = ColumnLeft + ColumnWidth / 2;
    if (design.right() < middle)
        return {design.left(), design.width() + leftHalf - (ColumnWidth - HalfGap) / 2};
    if (design.left() > middle) {
        const int rightStart = ColumnLeft + leftHalf + HalfGap;
        const int designRightStart = ColumnLeft + (ColumnWidth - HalfGap) / 2 + HalfGap;
        return {design.left() + rightStart - designRightStart,
                design.width() + (width - leftHalf - HalfGap) - (ColumnWidth - HalfGap) / 2};
    }
    return {design.left(), design.width() + width - ColumnWidth};
}
} // namespace

QSize WindowLayout::smallestSize()
{
    return {440, DesignSize.height() - (TopListHeight - ShortestList) - (BottomListHeight - ShortestList)};
}

int WindowLayout::onScreenPixel(int at, double ratio)
{
    // A control standing on half a pixel of the screen loses a row or column of its edge to the clip, so frames go
    // missing (at 1.5, every odd place). The places tried move out from at: +1, -1, +2, -2.
    const auto whole = [ratio](int place) {
        const double onScreen = place * ratio;
        return std::abs(onScreen - std::round(onScreen)) < 1e-6;
    };
    for (const int step : {0, 1, -1, 2, -2}) {
        if (whole(at + step))
            return at + step;
    }
    return at;
}

void WindowLayout::capture(QWidget *window, QTreeView *topList, QTreeView *bottomList)
{
    m_window = window;
    m_controls.clear();
    for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow())
            m_controls.push_back({control, control->geometry()});
    }
    m_topList = topList;
    m_bottomList = bottomList;
    m_topDesign = topList->geometry();
    m_bottomDesign = bottomList->geometry();
    m_listWidth = topList->width();
}

void WindowLayout::arrange(const QSize &size)
{
    if (!m_topList)
        return;
    const int width = ColumnWidth + size.width() - DesignSize.width();
    const int extra = size.height() - DesignSize.height();
    // Extra height is shared half and half; height taken away comes from each list in the measure it has rows
    // to spare, so both reach their shortest together.
    const int topSpare = TopListHeight - ShortestList;
    const int spare = topSpare + BottomListHeight - ShortestList;
    const int topExtra = extra >= 0 ? extra / 2 : -((-extra * topSpare + spare - 1) / spare);

    for (const Placed &placed : m_controls) {
        const Span span = across(placed.design, width);
        QRect rect(span.start, placed.design.top(), span.length, placed.design.height());
        if (placed.control == m_topList) {
            rect.setHeight(rect.height() + topExtra);
        } else if (placed.control == m_bottomList) {
            rect.translate(0, topExtra);
            rect.setHeight(rect.height() + extra - topExtra);
        } else if (placed.design.top() > m_bottomDesign.bottom()) {
            rect.translate(0, extra);
        } else if (placed.design.top() > m_topDesign.bottom()) {
            rect.translate(0, topExtra);
        }
        const double ratio = m_window ? m_window->devicePixelRatioF() : 1.0;
        if (ratio != std::floor(ratio)) {
            const QPoint topLeft(onScreenPixel(rect.left(), ratio), onScreenPixel(rect.top(), ratio));
            const QPoint end(onScreenPixel(rect.left() + rect.width(), ratio),
                             onScreenPixel(rect.top() + rect.height(), ratio));
            rect = QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
        }
        placed.control->setGeometry(rect);
    }

    // The last column widens and narrows with its list, keeping what the user dragged it to.
    const int change = width - m_listWidth;
    m_listWidth = width;
    for (QTreeView *list : {m_topList, m_bottomList}) {
        QHeaderView *header = list->header();
        const int last = header->count() - 1;
        if (last >= 0 && change != 0)
            header->resizeSection(last, std::max(header->minimumSectionSize(), header->sectionSize(last) + change));
    }
}
