#pragma once

#include "core/textlist.h"
#include "core/textlistobserver.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rows the latest extraction run picked, one text per row. A row picked with its source shows it as
// kestrand-pick --with-source writes it, FILE:LINE: before the text, so the saves and the clipboard write what the
// list shows; the list also keeps where the row came from, to open that file and to copy the bare text.
class ResultList : public TextList, private TextListObserver
{
public:
    struct Source
    {
        std::string path;
        std::uint64_t line = 0;
        std::size_t prefixLength = 0; // bytes of the row's text that are the FILE:LINE: prefix
    };

    ResultList();
    ~ResultList() override;

    // Appends a row that shows where it came from.
    void appendWithSource(std::string_view text, const std::string &path, std::uint64_t line);
    // The source of row index (1-based), or none for a row picked without one.
    const Source *sourceAt(int index) const;
    // The row's text without its FILE:LINE: prefix.
    std::string_view bareTextAt(int index) const;

private:
    void beginInsertRows(int first, int last) override;
    void beginRemoveRows(int first, int last) override;
    void beginReset() override;

    // One entry per row, empty paths for rows without a source; kept only once a row with one was added.
    std::vector<Source> m_sources;
    bool m_hasSources = false;
};
