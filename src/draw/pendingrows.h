#pragma once

#include "core/memoryblock.h"

#include <cstddef>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TemporaryFile;

// Rows that wait to be handed on together (those of a file that must be read whole before any of its rows
// counts): held in memory up to a limit, and past it in an unnamed temporary file, so waiting costs bounded
// memory whatever their number. They come back in the order they were added.
//
// The rows are kept as records in one run of bytes, the same in memory as in the file: a row is its length, its
// line when it has a source, and its text; a source's path is written once, before the first row from it. A
// hundred thousand words cost their bytes, not an object each, and spilling is writing that run of bytes out.
class PendingRows
{
public:
    static constexpr std::size_t DefaultMemoryLimit = 4 * 1024 * 1024;

    struct Row
    {
        std::string text;
        bool hasSource = false;
        std::string path;
        std::uint64_t line = 0; // 1-based
    };

    // A row as replayViews() hands it over: its text and path are the store's own bytes.
    struct View
    {
        std::string_view text;
        bool hasSource = false;
        std::string_view path;
        std::uint64_t line = 0; // 1-based
    };

    explicit PendingRows(std::size_t memoryLimit = DefaultMemoryLimit);
    ~PendingRows();
    PendingRows(const PendingRows &) = delete;
    PendingRows &operator=(const PendingRows &) = delete;

    void add(std::string_view text)
    {
        // Most rows are short words that fit the room as it is.
        if (text.size() < 0x20 && m_held + 1 + text.size() <= m_room) {
            m_bytes[m_held] = char(text.size() << 2); // a row without a source, its size in one byte
            std::memcpy(m_bytes + m_held + 1, text.data(), text.size());
            m_held += 1 + text.size();
            ++m_count;
            return;
        }
        addRow(text);
    }
    // A row with its source file and line.
    void add(std::string_view text, std::string_view path, std::uint64_t line);
    // Moves every row of other after these, in its order, and leaves other empty.
    void append(PendingRows &other);
    std::uint64_t count() const { return m_count; }
    bool spilled() const { return m_file != nullptr; }

    // Hands every row to take in the order added; take may move the row's text out. Stops at the first false
    // take returns and returns false then. Read failures of the temporary file are thrown as Failure.
    bool replay(const std::function<bool(Row &)> &take);
    // The same, the rows handed over in runs of one or more, without a copy: the views are valid only during the
    // call that gets them.
    bool replayViews(const std::function<bool(std::span<const View>)> &take);
    // Empty again, in memory, the temporary file given back. The room the rows took is kept for the next ones.
    void clear();

private:
    class Reader;

    void addRow(std::string_view text);
    // Room for a record of size bytes in m_bytes, which goes to the file first when it would pass the limit.
    void makeRoom(std::size_t size);
    void putBytes(std::string_view bytes);
    // What is held goes to the end of the file.
    void spill();

    std::string_view held() const { return {m_bytes, m_held}; }
    void hold(const char *bytes, std::size_t count)
    {
        if (count == 0)
            return;
        std::memcpy(m_bytes + m_held, bytes, count);
        m_held += count;
    }

    std::size_t m_limit;
    // The records after those in the file. Their room grows in blocks that take few page faults (MemoryBlock),
    // which cost a virtual machine more than writing the rows.
    char *m_bytes = nullptr;
    std::size_t m_held = 0;
    std::size_t m_room = 0;
    std::unique_ptr<TemporaryFile> m_file;
    std::string m_lastPath; // of the last path record
    bool m_hasPath = false;
    std::uint64_t m_count = 0;
};
