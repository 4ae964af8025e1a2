#pragma once

#include "core/memoryblock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TextListObserver;

// A one-column list of byte strings. Operations are 1-based; the selection is held here so the logic can read
// and move it without a view. Views follow it through a TextListObserver.
// The rows' bytes are held one after another in a few large blocks, each row a place in them: a list of a million
// paths costs their bytes and 16 bytes a row, not a string object and an allocation for each.
class TextList
{
public:
    TextList() = default;
    virtual ~TextList() = default;
    TextList(const TextList &) = delete;
    TextList &operator=(const TextList &) = delete;

    void append(std::string_view text);
    void appendMany(const std::vector<std::string> &texts);
    int count() const { return int(m_rows.size()); }
    // Throws Failure (subscript out of range) for an index outside 1..count. The view holds while the row is
    // neither set nor removed and the list is not cleared.
    std::string_view textAt(int index) const;
    void setTextAt(int index, std::string_view text);
    void removeAt(int index);
    void clear();
    // 0 when no row is selected.
    int selected() const { return m_selected; }
    void setSelected(int index);

    // The rows as they are now; outputs work on such a copy so later changes cannot touch them.
    std::vector<std::string> snapshot() const;

    const std::string &columnCaption() const { return m_caption; }
    void setColumnCaption(std::string caption);

    void addObserver(TextListObserver *observer);
    void removeObserver(TextListObserver *observer);

private:
    struct Row
    {
        char *data;
        std::size_t size;
    };

    void checkIndex(int index) const;
    template <typename Notify> void notify(Notify &&notify) const;
    // Copies text (which may be a row of this list) into the blocks and says where it went.
    Row store(std::string_view text);
    static std::size_t roomFor(std::size_t rows);
    // Lays the rows out afresh once most of the blocks' bytes belong to no row.
    void compactIfWasteful();

    // The rows' bytes. A block never moves or grows, so a row stays where it was put until it changes.
    std::vector<MemoryBlock> m_blocks;
    char *m_free = nullptr; // the room left in the block being filled
    std::size_t m_freeSize = 0;
    std::size_t m_nextBlockSize = 0;
    std::uint64_t m_held = 0;   // bytes of all blocks
    std::uint64_t m_unused = 0; // of them, bytes no row refers to
    std::vector<Row, MemoryBlock::Allocator<Row>> m_rows;
    int m_selected = 0;
    std::string m_caption;
    std::vector<TextListObserver *> m_observers;
};
