#pragma once

#include "draw/heldline.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RandomSource;
class TemporaryFile;

// The groups of a grouped draw that outgrew memory: every line from then on, and the lines each group held then
// with their keys, go to one of Parts unnamed temporary files chosen by the hash of the group's value, so that a
// group's lines all meet in one part. At the end each part is drawn on its own (the K smallest keys of a group's
// held lines and new lines are the K smallest of all its lines, so the draw stays exact), and the parts' groups
// are handed over merged in the order of their first lines. Memory holds one part's groups and the buffers.
class GroupSpill
{
public:
    static constexpr std::size_t Parts = 64;

    struct Group
    {
        std::uint64_t ordinal = 0; // where its first line came, among all groups' first lines
        std::string value;
        std::vector<HeldLine> lines; // by key
        std::vector<std::uint64_t> keys;
    };

    GroupSpill();
    ~GroupSpill();

    // A line of the group of value (hash is the value's). hasKey: a line the group held before the spill, with
    // its key; otherwise its key is drawn when its part is read.
    void add(std::uint64_t hash, std::uint64_t ordinal, bool hasKey, std::uint64_t key, std::string_view value,
             std::string_view text, std::size_t source, std::uint64_t line);
    // Draws count lines of every group and hands the groups over in ordinal order. Throws Failure when a
    // temporary file cannot be written or read.
    void finish(RandomSource &random, std::uint64_t count, const std::function<void(Group &)> &take);

private:
    class Reader;
    void flush(std::size_t part);

    std::array<std::unique_ptr<TemporaryFile>, Parts> m_files;
    std::array<std::string, Parts> m_staged;
};
