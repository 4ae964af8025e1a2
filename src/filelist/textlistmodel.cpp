/*
 * Holds a one-column list of byte strings behind Qt's list model. The public operations count rows
 * from 1 and turn that into the model's 0-based rows, and each change is wrapped in the matching
 * begin/end or changed notification so that attached views stay in step. The 1-based selection is
 * kept in range as rows go, and views learn of it through selectedChanged.
 */
#include "filelist/textlistmodel.h"

#include "platform/displaytext.h"
#include "platform/failure.h"

TextListModel::TextListModel(QObject *parent) : QAbstractListModel(parent) {}

void TextListModel::append(std::string text)
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_rows.push_back(std::move(text));
    endInsertRows();
}

void TextListModel::appendMany(std::vector<std::string> texts)
{
    if (texts.empty())
        return;
    const int first = count();
    beginInsertRows({}, first, first + int(texts.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    endInsertRows();
}

void TextListModel::checkIndex(int index) const
{
    if (index < 1 || index > count())
        throw Failure(Failure::SubscriptOutOfRange, "Subscript out of range");
}

const std::string &TextListModel::textAt(int index) const
{
    checkIndex(index);
    return m_rows[size_t(index - 1)];
}

void TextListModel::setTextAt(int index, std::string text)
{
    checkIndex(index);
    m_rows[size_t(index - 1)] = std::move(text);
    const QModelIndex changed = createIndex(index - 1, 0);
    emit dataChanged(changed, changed);
}

void TextListModel::removeAt(int index)
{
    checkIndex(index);
    // Rows are announced 0-based, so index 3 is model row 2.
    beginRemoveRows({}, index - 1, index - 1);
    m_rows.erase(m_rows.begin() + (index - 1));
    endRemoveRows();
    // This runs after the erase, so setSelected checks against the new count. With row 5 of 5
    // selected, removing row 3 gives row 4 of 4; removing the selected row leaves no selection.
    if (m_selected == index)
        setSelected(0);
    else if (m_selected > index)
        setSelected(m_selected - 1);
}

void TextListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
    setSelected(0);
}

void TextListModel::setSelected(int index)
{
    // Any index outside 0..count becomes 0, and the signal fires only on a real change.
    if (index < 0 || index > count())
        index = 0;
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedChanged(index);
}

void TextListModel::setColumnCaption(std::string caption)
{
    m_caption = std::move(caption);
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int TextListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TextListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole)
        return {};
    return DisplayText::fromBytes(m_rows[size_t(index.row())]);
}

QVariant TextListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return DisplayText::fromBytes(m_caption);
}
