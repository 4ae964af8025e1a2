/*
 * Holds the rows of a one-column text list, its selected row and its caption, and tells each
 * registered observer of each change. Callers use 1-based row numbers, with 0 meaning no
 * selection, while observers receive 0-based rows. Each change to the rows is bracketed by a begin
 * call before it and an end call after, so an observer sees the old contents until the end call.
 */
#include "filelist/textlist.h"

#include "core/failure.h"
#include "filelist/textlistobserver.h"

#include <algorithm>

template <typename Notify> void TextList::notify(Notify &&notify) const
{
    for (TextListObserver *observer : m_observers)
        notify(*observer);
}

void TextList::addObserver(TextListObserver *observer)
{
    m_observers.push_back(observer);
}

void TextList::removeObserver(TextListObserver *observer)
{
    // Removes every registration of this observer, not just the first.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void TextList::append(std::string text)
{
    // The row count before the push is the 0-based index the new row will have.
    const int row = count();
    notify([&](TextListObserver &o) { o.beginInsertRows(row, row); });
    m_rows.push_back(std::move(text));
    notify([](TextListObserver &o) { o.endInsertRows(); });
}

void TextList::appendMany(std::vector<std::string> texts)
{
    if (texts.empty())
        return;
    const int first = count();
    // Example: with 3 rows and 2 texts, observers are told of rows 3 to 4.
    const int last = first + int(texts.size()) - 1;
    notify([&](TextListObserver &o) { o.beginInsertRows(first, last); });
    m_rows.insert(m_rows.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    notify([](TextListObserver &o) { o.endInsertRows(); });
}

void TextList::checkIndex(int index) const
{
    if (index < 1 || index > count())
        throw Failure(Failure::SubscriptOutOfRange, "Subscript out of range");
}

const std::string &TextList::textAt(int index) const
{
    checkIndex(index);
    return m_rows[size_t(index - 1)];
}

void TextList::setTextAt(int index, std::string text)
{
    checkIndex(index);
    m_rows[size_t(index - 1)] = std::move(text);
    notify([&](TextListObserver &o) { o.rowChanged(index - 1); });
}

void TextList::removeAt(int index)
{
    checkIndex(index);
    notify([&](TextListObserver &o) { o.beginRemoveRows(index - 1, index - 1); });
    m_rows.erase(m_rows.begin() + (index - 1));
    notify([](TextListObserver &o) { o.endRemoveRows(); });
    // The selection follows its row: removing row 2 while row 5 is selected moves it to 4, and
    // removing the selected row clears it.
    if (m_selected == index)
        setSelected(0);
    else if (m_selected > index)
        setSelected(m_selected - 1);
}

void TextList::clear()
{
    if (m_rows.empty())
        return;
    notify([](TextListObserver &o) { o.beginReset(); });
    m_rows.clear();
    // Frees the rows' memory too, not just their contents.
    m_rows.shrink_to_fit();
    notify([](TextListObserver &o) { o.endReset(); });
    setSelected(0);
}

void TextList::setSelected(int index)
{
    // An out-of-range index clears the selection; observers hear only of an actual change.
    if (index < 0 || index > count())
        index = 0;
    if (index == m_selected)
        return;
    m_selected = index;
    notify([&](TextListObserver &o) { o.selectionMoved(index); });
}

void TextList::setColumnCaption(std::string caption)
{
    m_caption = std::move(caption);
    notify([](TextListObserver &o) { o.captionChanged(); });
}
