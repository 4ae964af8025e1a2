#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ReplacingTextFile;

// Where the tool's output goes: standard output, or a file replaced as the window's saves replace theirs (only
// once everything was written; a device, FIFO or terminal is written into). Writes are gathered into large blocks.
class OutputSink
{
public:
    // An empty path means standard output.
    explicit OutputSink(const std::string &path);
    ~OutputSink();

    // False when the target cannot be opened; error() then says why.
    bool open();
    void write(std::string_view bytes);
    // Copies length bytes of the file open as descriptor, from offset, straight to standard output in the kernel
    // (no copy through this process): how a line of a gigabyte goes out at the speed of the disk. Returns the
    // bytes taken from the file, fewer when it ended early; nothing when the output is no place for a direct copy
    // (a file being replaced), in which case nothing was written.
    std::optional<std::uint64_t> copyDirectly(int descriptor, std::uint64_t offset, std::uint64_t length);
    // Writes what is gathered and, for a file, puts it in place. False on any failure so far.
    bool finish();
    // Drops everything written so far and leaves an existing target as it was; later writes are ignored.
    void abandon();
    const std::string &error() const { return m_error; }

private:
    void flush();

    std::string m_path;
    std::unique_ptr<ReplacingTextFile> m_file;
    std::string m_pending;
    std::string m_error;
    bool m_abandoned = false;
    bool m_directCopyFailed = false;
};
