#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

struct XXH64_state_s;

// The checks of a zstd text's frames, made by whoever reads the text rather than by the decoder: a decoder on a
// thread of its own is what a compressed file's reading waits for, and hashing every byte there would add to it.
// The decoder notes where each frame's text ends and the checksum the frame carries (some carry none); the reader
// passes the text through in order and learns at each end whether the frame's text is the one that was packed.
class FrameChecksums
{
public:
    FrameChecksums();
    ~FrameChecksums();

    // The decoder's side: the text so far ends a frame. May be called from another thread than verify().
    void noteFrameEnd(std::uint64_t textEnd, std::optional<std::uint32_t> checksum);
    // The reader's side: the next size bytes of the text. False once a frame ending in them fails its check.
    bool verify(const char *text, std::size_t size);

private:
    struct FrameEnd
    {
        std::uint64_t textEnd = 0;
        std::optional<std::uint32_t> checksum;
    };
    // The first frame end not checked yet, if the decoder has noted one.
    std::optional<FrameEnd> nextEnd();
    void dropNextEnd();

    std::mutex m_mutex;
    std::deque<FrameEnd> m_ends;
    struct FreeHashState
    {
        void operator()(XXH64_state_s *state) const;
    };

    // The reader's: the XXH64 (seed 0) of the frame's text so far, whose low 32 bits are the frame's checksum,
    // and the text passed through.
    std::unique_ptr<XXH64_state_s, FreeHashState> m_hash;
    std::uint64_t m_verified = 0;
};
