/*
 * Gathers text in memory up to a limit, then moves it to a temporary file and goes on appending
 * there; m_size counts the bytes in either place. The text leaves whole through takeText, which
 * empties the object. It can also be copied to a descriptor by writeTo or, once spilled, read
 * through a fresh InputFile.
 */
#include "input/spilledtext.h"

#include "core/failure.h"
#include "input/inputfile.h"
#include "platform/temporaryfile.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace {
constexpr std::size_t CopyBlock = 256 * 1024;
} // namespace

SpilledText::SpilledText(std::size_t memoryLimit) : m_limit(memoryLimit) {}

SpilledText::~SpilledText() = default;

SpilledText::SpilledText(SpilledText &&other) noexcept
    : m_limit(other.m_limit), m_memory(std::move(other.m_memory)), m_file(std::move(other.m_file)),
      m_size(std::exchange(other.m_size, 0))
{
    // Leaves the moved-from text empty, whatever the string's move left behind.
    other.m_memory.clear();
}

SpilledText &SpilledText::operator=(SpilledText &&other) noexcept
{
    if (this != &other) {
        m_limit = other.m_limit;
        m_memory = std::move(other.m_memory);
        m_file = std::move(other.m_file);
        m_size = std::exchange(other.m_size, 0);
        other.m_memory.clear();
    }
    return *this;
}

void SpilledText::append(const char *bytes, std::size_t count)
{
    // With a limit of 10 and 8 bytes held, appending 3 makes 11, so the 8 go to the file first and
    // the 3 follow; after that memory is never used again.
    if (!m_file && m_memory.size() + count > m_limit)
        spill();
    if (m_file)
        m_file->write(bytes, count);
    else
        m_memory.append(bytes, count);
    m_size += count;
}

void SpilledText::spill()
{
    auto file = std::make_unique<TemporaryFile>();
    file->write(m_memory.data(), m_memory.size());
    m_file = std::move(file);
    // Swapping with an empty string gives back the capacity too.
    std::string().swap(m_memory);
}

void SpilledText::dropLastByte()
{
    if (m_size == 0)
        return;
    --m_size;
    // With a file only m_size shrinks; the byte stays in the file, but takeText and writeTo read
    // just m_size bytes.
    if (!m_file)
        m_memory.pop_back();
}

std::string SpilledText::takeText()
{
    std::string text;
    if (!m_file) {
        text = std::move(m_memory);
    } else {
        try {
            text.resize(std::size_t(m_size));
        } catch (const std::bad_alloc &) {
            throw Failure(Failure::OutOfMemory, "Out of memory: the text is too large to hold");
        } catch (const std::length_error &) {
            throw Failure(Failure::OutOfMemory, "Out of memory: the text is too large to hold");
        }
        // Shortened to what the file actually gave.
        text.resize(m_file->readAt(text.data(), text.size(), 0));
    }
    clear();
    return text;
}

std::shared_ptr<InputFile> SpilledText::openForReading() const
{
    if (!m_file)
        throw std::logic_error("SpilledText::openForReading: the text is held in memory");
    // InputFile closes the descriptor it gets, so it takes a duplicate while m_file keeps its own.
    return std::make_shared<InputFile>(m_file->duplicateDescriptor(), "temporary file in " + m_file->location());
}

bool SpilledText::writeTo(int descriptor) const
{
    const auto writeAll = [descriptor](const char *bytes, std::size_t count) {
        while (count > 0) {
            const ssize_t done = ::write(descriptor, bytes, count);
            if (done < 0 && errno == EINTR)
                continue;
            // A write of nothing counts as failure, so the loop cannot spin.
            if (done <= 0)
                return false;
            bytes += done;
            count -= std::size_t(done);
        }
        return true;
    };
    if (!m_file)
        return writeAll(m_memory.data(), m_memory.size());
    std::unique_ptr<char[]> block(new char[CopyBlock]);
    for (std::uint64_t at = 0; at < m_size;) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(CopyBlock, m_size - at));
        const std::size_t got = m_file->readAt(block.get(), want, at);
        if (got != want) {
            // The caller sees only false, so errno carries the reason.
            errno = EIO;
            return false;
        }
        if (!writeAll(block.get(), got))
            return false;
        at += got;
    }
    return true;
}

void SpilledText::clear()
{
    std::string().swap(m_memory);
    m_file.reset();
    m_size = 0;
}
