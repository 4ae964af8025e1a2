#include "core/textlist.h"

#include "core/failure.h"
#include "core/textlistobserver.h"

#include <algorithm>
#include <cstring>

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
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

namespace {
// Blocks start small, for the window's few files, and double up to this size.
constexpr std::size_t FirstBlockSize = 4 * 1024;
constexpr std::size_t LargestBlockSize = 2 * 1024 * 1024;
} // namespace

// Past a few thousand rows the index grows in whole huge pages (MemoryBlock), not by doubling page by page.
std::size_t TextList::roomFor(std::size_t rows)
{
    constexpr std::size_t HugePageRows = LargestBlockSize / sizeof(Row);
    if (rows * sizeof(Row) < 256 * 1024)
        return rows;
    return (rows + HugePageRows - 1) / HugePageRows * HugePageRows;
}

TextList::Row TextList::store(std::string_view text)
{
    if (text.empty())
        return {nullptr, 0};
    if (text.size() > m_freeSize) {
        const std::size_t size = std::max({m_nextBlockSize, FirstBlockSize, text.size()});
        // Growing eightfold, a long list soon reaches the largest blocks, which are whole huge pages.
        const std::size_t grown = 8 * std::max(m_nextBlockSize, FirstBlockSize);
        m_nextBlockSize = grown >= LargestBlockSize / 2 ? LargestBlockSize : grown;
        // A text that would not fill its block gets a block of its own, leaving the block being filled as it is.
        const bool ownBlock = text.size() > LargestBlockSize / 2;
        m_blocks.emplace_back(ownBlock ? text.size() : size);
        m_held += ownBlock ? text.size() : size;
        if (!ownBlock) {
            m_unused += m_freeSize;
            m_free = m_blocks.back().data();
            m_freeSize = size;
        } else {
            std::memcpy(m_blocks.back().data(), text.data(), text.size());
            return {m_blocks.back().data(), text.size()};
        }
    }
    // Blocks never move, so a text taken from a row of this list is still there while it is copied.
    std::memcpy(m_free, text.data(), text.size());
    const Row row{m_free, text.size()};
    m_free += text.size();
    m_freeSize -= text.size();
    return row;
}

void TextList::compactIfWasteful()
{
    constexpr std::uint64_t SmallWaste = 64 * 1024;
    if (m_unused < SmallWaste || m_unused * 2 < m_held)
        return;
    // The old blocks stay until every row was copied out of them.
    std::vector<MemoryBlock> old;
    old.swap(m_blocks);
    m_free = nullptr;
    m_freeSize = 0;
    m_nextBlockSize = 0;
    m_held = 0;
    m_unused = 0;
    for (Row &row : m_rows)
        row = store(std::string_view(row.data, row.size));
}

void TextList::append(std::string_view text)
{
    const int row = count();
    notify([&](TextListObserver &o) { o.beginInsertRows(row, row); });
    m_rows.push_back(store(text));
    notify([](TextListObserver &o) { o.endInsertRows(); });
}

void TextList::appendMany(const std::vector<std::string> &texts)
{
    if (texts.empty())
        return;
    const int first = count();
    const int last = first + int(texts.size()) - 1;
    notify([&](TextListObserver &o) { o.beginInsertRows(first, last); });
    // Room for all of them at once, still growing by doubling when many small batches come one after another.
    const std::size_t rows = m_rows.size() + texts.size();
    if (rows > m_rows.capacity())
        m_rows.reserve(roomFor(std::max(rows, 2 * m_rows.capacity())));
    for (const std::string &text : texts)
        m_rows.push_back(store(text));
    notify([](TextListObserver &o) { o.endInsertRows(); });
}

void TextList::checkIndex(int index) const
{
    if (index < 1 || index > count())
        throw Failure(Failure::SubscriptOutOfRange, "Subscript out of range");
}

std::string_view TextList::textAt(int index) const
{
    checkIndex(index);
    const Row &row = m_rows[size_t(index - 1)];
    return std::string_view(row.data, row.size);
}

void TextList::setTextAt(int index, std::string_view text)
{
    checkIndex(index);
    Row &row = m_rows[size_t(index - 1)];
    if (text.size() <= row.size) {
        // A text no longer than the old one takes its place; it may be a part of the old one.
        if (!text.empty())
            std::memmove(row.data, text.data(), text.size());
        m_unused += row.size - text.size();
        row.size = text.size();
    } else {
        m_unused += row.size;
        row = store(text);
    }
    compactIfWasteful();
    notify([&](TextListObserver &o) { o.rowChanged(index - 1); });
}

void TextList::removeAt(int index)
{
    checkIndex(index);
    notify([&](TextListObserver &o) { o.beginRemoveRows(index - 1, index - 1); });
    m_unused += m_rows[size_t(index - 1)].size;
    m_rows.erase(m_rows.begin() + (index - 1));
    compactIfWasteful();
    notify([](TextListObserver &o) { o.endRemoveRows(); });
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
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_free = nullptr;
    m_freeSize = 0;
    m_nextBlockSize = 0;
    m_held = 0;
    m_unused = 0;
    notify([](TextListObserver &o) { o.endReset(); });
    setSelected(0);
}

std::vector<std::string> TextList::snapshot() const
{
    std::vector<std::string> rows;
    rows.reserve(m_rows.size());
    for (const Row &row : m_rows)
        rows.emplace_back(row.data, row.size);
    return rows;
}

void TextList::setSelected(int index)
{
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
