#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class InputFile;
class TemporaryFile;

// Bytes held in memory up to a limit and, once they pass it, in an unnamed temporary file instead: a text of any
// length costs at most the limit in memory. What spills fails as the temporary file's writes do (a full disk
// says so), and the file leaves nothing behind whatever ends the run.
class SpilledText
{
public:
    static constexpr std::size_t DefaultMemoryLimit = 4 * 1024 * 1024;

    explicit SpilledText(std::size_t memoryLimit = DefaultMemoryLimit);
    ~SpilledText();
    SpilledText(SpilledText &&other) noexcept;
    SpilledText &operator=(SpilledText &&other) noexcept;

    void append(const char *bytes, std::size_t count);
    // Takes back the last byte appended (the CR of a CR LF found only after it was kept).
    void dropLastByte();
    std::uint64_t size() const { return m_size; }
    bool spilled() const { return m_file != nullptr; }
    // The bytes held in memory, at most the limit.
    std::size_t memoryUsed() const { return m_memory.size(); }

    // The whole text as one string: the held bytes moved out, or the spilled ones read back (failing when they
    // cannot be held). The text is empty afterwards.
    std::string takeText();
    // A spilled text as a file the rows can copy from: its first size() bytes are the text.
    std::shared_ptr<InputFile> openForReading() const;
    // Writes the whole text to descriptor; false with errno set when a write failed.
    bool writeTo(int descriptor) const;
    // Empty again, in memory, the temporary file given back.
    void clear();

private:
    void spill();

    std::size_t m_limit;
    std::string m_memory;
    std::unique_ptr<TemporaryFile> m_file;
    std::uint64_t m_size = 0;
};
