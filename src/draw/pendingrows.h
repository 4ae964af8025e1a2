#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TemporaryFile;

// Rows that wait to be handed on together (those of a file that must be read whole before any of its rows
// counts): held in memory up to a limit, and past it in an unnamed temporary file, so waiting costs bounded
// memory whatever their number. They come back in the order they were added.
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

    explicit PendingRows(std::size_t memoryLimit = DefaultMemoryLimit);
    ~PendingRows();
    PendingRows(const PendingRows &) = delete;
    PendingRows &operator=(const PendingRows &) = delete;

    void add(std::string text);
    // A row with its source file and line.
    void add(std::string text, const std::string &path, std::uint64_t line);
    std::uint64_t count() const { return m_count; }
    bool spilled() const { return m_file != nullptr; }

    // Hands every row to take in the order added; take may move the row's text out. Stops at the first false
    // take returns and returns false then. Read failures of the temporary file are thrown as Failure.
    bool replay(const std::function<bool(Row &)> &take);
    // Empty again, in memory, the temporary file given back.
    void clear();

private:
    class Reader;

    // Holds row while the rows fit in the memory limit, else writes it to the file they spill to.
    void keep(Row row);
    void write(const Row &row);
    void flush();

    std::size_t m_limit;
    std::vector<Row> m_held;
    std::size_t m_heldBytes = 0;
    std::unique_ptr<TemporaryFile> m_file;
    std::string m_staged;   // bytes on their way to the file
    std::string m_lastPath; // of the last row written to the file
    std::uint64_t m_count = 0;
};
