#pragma once

#include <string>

class IClipboard;
class IEventPump;
class ListviewTable;

// Puts a table on the clipboard as plain text: the aligned layout (AlignedLayout) without its header line, the
// widths measured over the cells alone, each line without its final TAB and trailing spaces.
class ClipboardText
{
public:
    // Attempts made on a busy clipboard before giving up.
    static constexpr int MaxAttempts = 1000;

    // Either may be null: no yielding, or no clipboard to place the text on.
    ClipboardText(IClipboard *clipboard, IEventPump *pump);

    // The clipboard text for this table, built at once (no yielding).
    static std::string render(const ListviewTable &table);

    // Builds the text, yielding once per cell, and then empties the clipboard and places the text on it. A table
    // without rows leaves the clipboard as it was. Failures while reading the table are passed on.
    void copyTable(const ListviewTable &table);

    // Each retries a busy clipboard up to MaxAttempts attempts in all and then gives up without a word.
    void clearClipboard();
    void setClipboardText(const std::string &text);

private:
    static std::string build(const ListviewTable &table, IEventPump *pump);

    IClipboard *m_clipboard;
    IEventPump *m_pump;
};
