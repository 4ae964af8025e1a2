#pragma once

#include "core/textlistobserver.h"

#include <QAbstractListModel>

class TextList;

// Shows a TextList through Qt's model/view without one item object per row, decoding each row for display
// only as it is drawn.
class TextListModel : public QAbstractListModel, private TextListObserver
{
    Q_OBJECT

public:
    explicit TextListModel(TextList &list, QObject *parent = nullptr);
    ~TextListModel() override;

    TextList &list() const { return m_list; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void selectedChanged(int index);

private:
    void beginInsertRows(int first, int last) override;
    void endInsertRows() override;
    void beginRemoveRows(int first, int last) override;
    void endRemoveRows() override;
    void beginReset() override;
    void endReset() override;
    void rowChanged(int row) override;
    void selectionMoved(int index) override;
    void captionChanged() override;

    TextList &m_list;
};
