#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class InputFile;

// A line of an open input file that a run located, for whoever writes it out: it reads it piece by piece or hands
// the file's descriptor to a copy that needs no reading at all, and fails the file as changed when the line is no
// longer there (or holds a line feed). The front ends write picked lines through it and never read a file.
class FileSpan
{
public:
    FileSpan(InputFile &file, std::uint64_t offset, std::uint64_t length)
        : m_file(file), m_offset(offset), m_length(length)
    {
    }

    // Copies length bytes of descriptor from offset without reading them here; the bytes copied, or nothing when
    // such a copy cannot be made (then nothing was copied).
    using DirectCopy =
        std::function<std::optional<std::uint64_t>(int descriptor, std::uint64_t offset, std::uint64_t length)>;

    // Hands the bytes to block a piece at a time, until they end or block returns false.
    void readPieces(const std::function<bool(std::string_view)> &block) const;
    // All of the bytes to write, through direct where the file allows it; returns the bytes written.
    std::uint64_t copyTo(const DirectCopy &direct, const std::function<void(std::string_view)> &write) const;

private:
    InputFile &m_file;
    std::uint64_t m_offset;
    std::uint64_t m_length;
};
