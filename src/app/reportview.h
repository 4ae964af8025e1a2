#pragma once

#include <QTreeView>
#include <vector>

class TextListModel;

// A report-style list with one column whose divider the user can drag, shown over a TextListModel without
// one item object per row. The model's selected row and the view's selection follow each other both ways.
class ReportView : public QTreeView
{
    Q_OBJECT

public:
    explicit ReportView(QWidget *parent = nullptr);

    void setListModel(TextListModel *model);
    TextListModel *listModel() const { return m_list; }

    // 1-based row under a point of the viewport, 0 over empty space.
    int rowAt(const QPoint &viewportPos) const;
    // Height of one row in pixels (all rows are alike).
    int rowHeight() const;
    // Scrolls so that the 1-based row is visible.
    void ensureRowVisible(int row);
    // Whether the user can see the 1-based row: its middle lies within the list's rows area.
    bool isRowShown(int row) const;
    // The rows selected in the view, 1-based and in list order; more than one only after selecting all by key.
    std::vector<int> selectedRows() const;
    // Ctrl+A selects every row, Ctrl+C and Delete are passed on as copyPressed and deletePressed. Clicks still
    // select one row.
    void setKeyGestures(bool on) { m_keyGestures = on; }

signals:
    // The pointer moved over the rows (viewport coordinates), with or without a button held.
    void mouseMoved(const QPoint &viewportPos);
    // A double-click anywhere in the list, on a row or not.
    void doubleClickedAnywhere();
    // With key gestures on: the copy key and Delete.
    void copyPressed();
    void deletePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A row cut off at the list's edge, or by a column narrower than its text, shows whole in a tooltip; other
    // places show the list's own tip.
    bool viewportEvent(QEvent *event) override;

private:
    void showModelSelection(int row);
    void takeViewSelection();
    void selectAllRows();
    // Handles a key of the key gestures; false for any other key.
    bool takeGestureKey(QKeyEvent *event);
    bool isCut(const QModelIndex &index) const;

    TextListModel *m_list = nullptr;
    bool m_syncing = false;
    bool m_keyGestures = false;
};
