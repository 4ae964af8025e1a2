#pragma once

#include <QAbstractListModel>

#include <string>
#include <string_view>
#include <vector>

// A one-column list of byte strings, shown through Qt's model/view without one item object per row.
// Operations are 1-based; the selection is held here so the logic can read and move it without a view.
class TextListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TextListModel(QObject *parent = nullptr);

    void append(std::string text);
    void appendMany(std::vector<std::string> texts);
    int count() const { return int(m_rows.size()); }
    // Throws Failure (subscript out of range) for an index outside 1..count.
    const std::string &textAt(int index) const;
    void setTextAt(int index, std::string text);
    void removeAt(int index);
    void clear();
    // 0 when no row is selected.
    int selected() const { return m_selected; }
    void setSelected(int index);

    // The rows as they are now; outputs work on such a copy so later changes cannot touch them.
    std::vector<std::string> snapshot() const { return m_rows; }

    std::string columnCaption() const { return m_caption; }
    void setColumnCaption(std::string caption);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void selectedChanged(int index);

private:
    void checkIndex(int index) const;

    std::vector<std::string> m_rows;
    int m_selected = 0;
    std::string m_caption;
};
