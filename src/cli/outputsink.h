#pragma once

#include "core/failure.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ReplacingTextFile;

// Where the tool's output goes: standard output, or a file replaced as the window's saves replace theirs (only
// once everything was written; a device, FIFO or terminal is written into). Writes are gathered into large blocks.
// Its owner opens it before the first row and finishes or abandons it after the last; a write that fails is kept
// and thrown by finish(), so that rows go on being handed over without each one asking.
class OutputSink
{
public:
    // An empty path means standard output.
    explicit OutputSink(const std::string &path);
    ~OutputSink();

    // Throws Failure when the target cannot be opened.
    void open();
    void write(std::string_view bytes);
    // Copies length bytes of the file open as descriptor, from offset, straight to standard output in the kernel
    // (no copy through this process): how a line of a gigabyte goes out at the speed of the disk. Returns the
    // bytes taken from the file, fewer when it ended early; nothing when the output is no place for a direct copy
    // (a file being replaced), in which case nothing was written.
    std::optional<std::uint64_t> copyDirectly(int descriptor, std::uint64_t offset, std::uint64_t length);
    // Writes what is gathered and, for a file, puts it in place. Throws the first failure of the writes, or of this.
    void finish();
    // Drops everything written so far and leaves an existing target as it was; later writes are ignored.
    void abandon();

private:
    void flush();
    // Keeps the first failure of the writes for finish().
    void failWith(const Failure &failure);
    // A write to standard output failed with errno err.
    void failStandardOutput(int err);

    std::string m_path;
    std::unique_ptr<ReplacingTextFile> m_file;
    std::string m_pending;
    std::optional<Failure> m_failure;
    bool m_abandoned = false;
    bool m_directCopyFailed = false;
};
