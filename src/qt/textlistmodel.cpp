/*
 * Adapts a TextList to Qt's list model without copying its rows. The model observes the list for
 * its whole lifetime and turns each observer call into the matching Qt model signal, so views
 * follow inserts, removals, resets, row edits and caption changes as they happen.
 */
#include "qt/textlistmodel.h"

#include "core/textlist.h"
#include "qt/displaytext.h"

TextListModel::TextListModel(TextList &list, QObject *parent) : QAbstractListModel(parent), m_list(list)
{
    // Registered here and removed in the destructor, so the list never calls back into a destroyed
    // model.
    m_list.addObserver(this);
}

TextListModel::~TextListModel()
{
    m_list.removeObserver(this);
}

int TextListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_list.count();
}

QVariant TextListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the list's end and roles other than display give an empty variant.
    if (!index.isValid() || index.row() >= m_list.count() || role != Qt::DisplayRole)
        return {};
    // Model rows count from 0 and the list from 1: model row 0 reads textAt(1).
    return DisplayText::fromBytes(m_list.textAt(index.row() + 1));
}

QVariant TextListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return DisplayText::fromBytes(m_list.columnCaption());
}

void TextListModel::beginInsertRows(int first, int last)
{
    // The list has no tree, so the root index is always the parent.
    QAbstractListModel::beginInsertRows({}, first, last);
}

void TextListModel::endInsertRows()
{
    QAbstractListModel::endInsertRows();
}

void TextListModel::beginRemoveRows(int first, int last)
{
    QAbstractListModel::beginRemoveRows({}, first, last);
}

void TextListModel::endRemoveRows()
{
    QAbstractListModel::endRemoveRows();
}

void TextListModel::beginReset()
{
    beginResetModel();
}

void TextListModel::endReset()
{
    endResetModel();
}

void TextListModel::rowChanged(int row)
{
    // With one column, the changed range is that single cell.
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

void TextListModel::selectionMoved(int index)
{
    emit selectedChanged(index);
}

void TextListModel::captionChanged()
{
    // The single column's caption is header section 0.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}
