/*
 * Shows a one-column QTreeView over a TextListModel and translates between the model's 1-based
 * selected row, with 0 for none, and the view's 0-based indexes. setListModel links the two
 * selections, and m_syncing stops each change from echoing back. The mouse and key overrides turn
 * double-clicks, moves and gesture keys into signals. Clicks beside the rows keep the selection.
 * Rows the column or viewport cut off show their full text in a tooltip.
 */
#include "app/reportview.h"

#include "app/devicepixelframestyle.h"

#include "core/textlist.h"
#include "qt/textlistmodel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

ReportView::ReportView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Uniform heights let rowHeight measure row 0 and take it for every row.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Text is never shortened with dots; cut rows are read whole through the tooltip in
    // viewportEvent.
    setTextElideMode(Qt::ElideNone);
    // The column is wider than the list; long paths are read by widening it or scrolling sideways.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionsMovable(false);
    setMouseTracking(true);
    // Tracking on both lets mouseMoveEvent fire with no button held, so mouseMoved reports plain
    // hovers too.
    viewport()->setMouseTracking(true);
    // Its own frame only: the header and the scroll bars keep the window's style.
    setStyle(DevicePixelFrameStyle::shared());
}

void ReportView::setListModel(TextListModel *model)
{
    m_list = model;
    setModel(model);
    // This must follow setModel, which gives the view a new selection model; connected earlier, it
    // would watch the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { takeViewSelection(); });
    connect(model, &TextListModel::selectedChanged, this, [this](int row) { showModelSelection(row); });
    showModelSelection(model->list().selected());
}

void ReportView::showModelSelection(int row)
{
    if (m_syncing)
        return;
    // Changing the view's selection emits selectionChanged into takeViewSelection, which would
    // write the row back to the model; the flag stops that round trip.
    m_syncing = true;
    if (row < 1) {
        selectionModel()->clearSelection();
    } else {
        // Model row 3 is view index 2.
        const QModelIndex index = model()->index(row - 1, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_syncing = false;
}

void ReportView::takeViewSelection()
{
    if (m_syncing || !m_list)
        return;
    m_syncing = true;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Only the first selected row is passed on: view row 4 becomes setSelected(5), and an empty
    // selection becomes 0.
    m_list->list().setSelected(rows.isEmpty() ? 0 : rows.first().row() + 1);
    m_syncing = false;
}

int ReportView::rowAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() + 1 : 0;
}

int ReportView::rowHeight() const
{
    if (model() && model()->rowCount() > 0) {
        const int height = QTreeView::rowHeight(model()->index(0, 0));
        if (height > 0)
            return height;
    }
    // With no rows, or a zero height, it falls back to the font's height plus 2 pixels.
    return fontMetrics().height() + 2;
}

void ReportView::ensureRowVisible(int row)
{
    if (model() && row >= 1 && row <= model()->rowCount())
        scrollTo(model()->index(row - 1, 0));
}

bool ReportView::isRowShown(int row) const
{
    if (!model() || row < 1 || row > model()->rowCount())
        return false;
    const QRect rect = visualRect(model()->index(row - 1, 0));
    // Only the vertical position counts, tested at the viewport's left edge: a row scrolled
    // sideways is still shown, and a half-hidden row counts when its middle is inside.
    return rect.isValid() && viewport()->rect().contains(QPoint(viewport()->rect().left(), rect.center().y()));
}

void ReportView::mousePressEvent(QMouseEvent *event)
{
    // A press beside the rows keeps the selection: the remove gestures act on the selected row wherever the
    // double-click lands.
    if (!indexAt(event->position().toPoint()).isValid()) {
        // Focus is still taken, so the gesture keys reach the view after such a press.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void ReportView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    emit mouseMoved(event->position().toPoint());
}

void ReportView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // Emitted whether or not the base handled a row; off a row the selection is unchanged.
    emit doubleClickedAnywhere();
}

std::vector<int> ReportView::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.push_back(index.row() + 1);
    // The selection model's order follows the selection, not the list; sorting gives list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ReportView::selectAllRows()
{
    if (!model() || model()->rowCount() == 0)
        return;
    // The view takes single clicks only; all rows are selected on its selection model directly.
    selectionModel()->select(QItemSelection(model()->index(0, 0), model()->index(model()->rowCount() - 1, 0)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool ReportView::takeGestureKey(QKeyEvent *event)
{
    if (!m_keyGestures)
        return false;
    if (event->matches(QKeySequence::SelectAll))
        selectAllRows();
    else if (event->matches(QKeySequence::Copy))
        emit copyPressed();
    else if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        emit deletePressed();
    else
        return false;
    event->accept();
    return true;
}

void ReportView::keyPressEvent(QKeyEvent *event)
{
    if (takeGestureKey(event))
        return;
    // Kept so the scroll below happens only when the key really moved the current row.
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    // The file list turns the view's auto-scroll off for its reorder gesture; a row moved to by key must still
    // come into view, in both lists.
    if (currentIndex().isValid() && currentIndex() != before)
        scrollTo(currentIndex());
}

bool ReportView::isCut(const QModelIndex &index) const
{
    const QRect cell = visualRect(index);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
    const int shownRight = std::min(cell.right(), viewport()->rect().right());
    // Example: a cell starting at 10 that needs 300 pixels ends at 309, past a right edge of 200,
    // so it is cut. A cell starting left of 0 is scrolled partly out of view.
    return cell.left() < 0 || cell.left() + needed - 1 > shownRight;
}

bool ReportView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && isCut(index)) {
            QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                               visualRect(index));
            // Returning true keeps the base view from replacing this tip with the model's own.
            return true;
        }
    }
    return QTreeView::viewportEvent(event);
}
