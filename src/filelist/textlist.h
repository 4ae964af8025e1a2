#pragma once

#include <string>
#include <vector>

class TextListObserver;

// A one-column list of byte strings. Operations are 1-based; the selection is held here so the logic can read
// and move it without a view. Views follow it through a TextListObserver.
class TextList
{
public:
    TextList() = default;
    virtual ~TextList() = default;
    TextList(const TextList &) = delete;
    TextList &operator=(const TextList &) = delete;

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

    const std::string &columnCaption() const { return m_caption; }
    void setColumnCaption(std::string caption);

    void addObserver(TextListObserver *observer);
    void removeObserver(TextListObserver *observer);

private:
    void checkIndex(int index) const;
    template <typename Notify> void notify(Notify &&notify) const;

    std::vector<std::string> m_rows;
    int m_selected = 0;
    std::string m_caption;
    std::vector<TextListObserver *> m_observers;
};
