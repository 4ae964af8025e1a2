#include "results/clipboardtext.h"

#include "platform/iclipboard.h"
#include "platform/ieventpump.h"
#include "results/alignedlayout.h"
#include "results/listviewtable.h"

#include <algorithm>
#include <vector>

namespace {
void yield(IEventPump *pump)
{
    if (pump)
        pump->processEvents();
}

// A clipboard failure is never passed on: an attempt that throws counts as one that failed.
template <typename Attempt> void retry(Attempt attempt)
{
    for (int made = 0; made < ClipboardText::MaxAttempts; ++made) {
        try {
            if (attempt())
                return;
        } catch (...) {
        }
    }
}
} // namespace

ClipboardText::ClipboardText(IClipboard *clipboard, IEventPump *pump) : m_clipboard(clipboard), m_pump(pump) {}

std::string ClipboardText::render(const ListviewTable &table)
{
    return build(table, nullptr);
}

std::string ClipboardText::build(const ListviewTable &table, IEventPump *pump)
{
    const int columns = table.columnCount();
    const int rows = table.rowCount();
    std::vector<size_t> widths(size_t(columns), 0);
    size_t lineLength = AlignedLayout::LineEnd.size();
    for (int column = 1; column <= columns; ++column) {
        size_t width = 0;
        for (int row = 1; row <= rows; ++row) {
            yield(pump);
            width = std::max(width, table.cell(row, column).size());
        }
        widths[size_t(column - 1)] = width;
        lineLength += width + 1;
    }

    std::string text;
    text.reserve(lineLength * size_t(rows));
    for (int row = 1; row <= rows; ++row) {
        yield(pump);
        const size_t lineStart = text.size();
        for (int column = 1; column <= columns; ++column) {
            yield(pump);
            const std::string &cell = table.cell(row, column);
            // The last cell would lose its filling spaces and TAB again, so it never gets them.
            if (column == columns) {
                text += cell;
                break;
            }
            AlignedLayout::appendEntry(text, cell, widths[size_t(column - 1)]);
        }
        // No trailing spaces (character 32 only), the cell's own included; an earlier cell's TAB stops the trim.
        while (text.size() > lineStart && text.back() == ' ')
            text.pop_back();
        text += AlignedLayout::LineEnd;
    }
    return text;
}

void ClipboardText::copyTable(const ListviewTable &table)
{
    if (table.rowCount() == 0)
        return;
    // The whole text is ready before the clipboard is touched, so it is emptied and set once each.
    const std::string text = build(table, m_pump);
    clearClipboard();
    setClipboardText(text);
}

void ClipboardText::clearClipboard()
{
    if (m_clipboard)
        retry([&] { return m_clipboard->clear(); });
}

void ClipboardText::setClipboardText(const std::string &text)
{
    if (m_clipboard)
        retry([&] { return m_clipboard->setText(text); });
}
