#include "input/framechecksums.h"

#include <new>
#include <xxhash.h>

FrameChecksums::FrameChecksums() : m_hash(XXH64_createState())
{
    if (!m_hash)
        throw std::bad_alloc();
    XXH64_reset(m_hash.get(), 0);
}

FrameChecksums::~FrameChecksums() = default;

void FrameChecksums::FreeHashState::operator()(XXH64_state_s *state) const
{
    XXH64_freeState(state);
}

void FrameChecksums::noteFrameEnd(std::uint64_t textEnd, std::optional<std::uint32_t> checksum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ends.push_back({textEnd, checksum});
}

std::optional<FrameChecksums::FrameEnd> FrameChecksums::nextEnd()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ends.empty())
        return std::nullopt;
    return m_ends.front();
}

void FrameChecksums::dropNextEnd()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ends.pop_front();
}

bool FrameChecksums::verify(const char *text, std::size_t size)
{
    std::size_t at = 0;
    // An end is noted before the text that reaches it is handed on, so every end within these bytes is known. An
    // end right where they stop (an empty frame too) is checked now, not at the next call, which may not come.
    for (std::optional<FrameEnd> end = nextEnd(); end && end->textEnd <= m_verified + (size - at); end = nextEnd()) {
        const std::size_t take = std::size_t(end->textEnd - m_verified);
        XXH64_update(m_hash.get(), text + at, take);
        at += take;
        m_verified += take;
        const bool whole = !end->checksum || std::uint32_t(XXH64_digest(m_hash.get())) == *end->checksum;
        dropNextEnd();
        XXH64_reset(m_hash.get(), 0);
        if (!whole)
            return false;
    }
    XXH64_update(m_hash.get(), text + at, size - at);
    m_verified += size - at;
    return true;
}
