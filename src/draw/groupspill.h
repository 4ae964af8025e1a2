#pragma once

#include "core/memoryblock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TemporaryFile;

// The lines a grouped draw holds, each under its group's number and an order within the group (its key, or the
// order it came in): the texts in one buffer, so a line costs no allocation of its own. The draw decides which
// lines its groups still hold; the lines they let go are dropped when the buffer is next tidied, and when the
// lines still held outgrow the budget they go to an unnamed temporary file as a run sorted by group and order,
// as an external sort spills. At the end the runs and the buffer are merged, so each group's lines come together
// and in order whatever the number of groups, and memory holds the buffer and a read buffer per run.
class GroupSpill
{
public:
    struct Line
    {
        std::uint32_t group;
        std::uint64_t order;
        std::string_view text;
        std::size_t source;
        std::uint64_t line;
    };
    // Whether the draw still holds the line of group and order.
    using Held = std::function<bool(std::uint32_t group, std::uint64_t order)>;

    GroupSpill();
    ~GroupSpill();
    GroupSpill(GroupSpill &&) noexcept;
    GroupSpill &operator=(GroupSpill &&) noexcept;

    // Room for bytes of lines, so that the buffer does not move as it fills (untouched room costs nothing).
    void reserve(std::size_t bytes);
    void add(std::uint32_t group, std::uint64_t order, std::string_view text, std::size_t source, std::uint64_t line);
    // What the buffer holds, in bytes.
    std::size_t bytes() const { return m_records.size() * sizeof(Record) + m_text.size(); }
    bool spilled() const { return !m_runs.empty(); }
    // Drops the lines no longer held; when those left take more than spillAbove bytes, writes them out as a run.
    // Throws Failure when the run cannot be written.
    void tidy(const Held &held, std::size_t spillAbove);
    // Every line still held, by group then order; the store is left empty. Throws Failure when a run cannot be
    // read back.
    void drain(const Held &held, const std::function<void(const Line &)> &each);

private:
    struct Record
    {
        std::uint64_t order;
        std::uint64_t line;
        std::uint64_t textAt;
        std::uint32_t group;
        std::uint32_t size;
        std::uint32_t source;
    };
    class Run;

    // The buffer's records by group, then order.
    const std::vector<std::uint32_t> &sorted();
    // The runs from the one numbered from on (and the buffer, withBuffer) merged by group and order, the lines no
    // longer held left out; the runs merged are given back.
    void merge(const Held &held, const std::function<void(const Line &)> &each, std::size_t from, bool withBuffer);
    void writeRun();

    std::vector<Record, MemoryBlock::Allocator<Record>> m_records;
    std::basic_string<char, std::char_traits<char>, MemoryBlock::Allocator<char>> m_text;
    std::uint32_t m_groups = 0; // one more than the largest group number added
    struct Spilled
    {
        std::unique_ptr<TemporaryFile> file;
        unsigned level = 0; // how many merges made it
    };
    std::vector<Spilled> m_runs;
    // Kept from one run to the next: memory touched for the first time at every run costs a page fault a page.
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_starts;
    std::string m_staged;
};
