#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Turns gzip or zstd data back into the text it holds, a piece at a time, so that a compressed file is read in
// one streaming pass with flat memory. Concatenated members (as `cat a.gz b.gz` gives) read as one text.
class Decompressor
{
public:
    enum class Format { Gzip, Zstd };

    // How many leading bytes recognise() needs to tell.
    static constexpr std::size_t SignatureSize = 4;
    // The format whose signature the data starts with, if any.
    static std::optional<Format> recognise(const unsigned char *bytes, std::size_t size);

    explicit Decompressor(Format format);
    ~Decompressor();
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    struct Step
    {
        std::size_t consumed = 0;
        std::size_t produced = 0;
        // zstd: the text produced ends a frame, whose checksum (if it carries one) is for the text's reader to
        // check with FrameChecksums: zstd frames are not checked here. gzip members check themselves.
        bool endsFrame = false;
        std::optional<std::uint32_t> frameChecksum;
    };
    // Takes what it can of input and fills what it can of output; a step stops at the end of a zstd frame. Throws
    // std::runtime_error on damaged data.
    Step decompress(const unsigned char *input, std::size_t inputSize, unsigned char *output, std::size_t outputSize);
    // Whether the data seen so far ends on a whole member: otherwise, where the input ends, it was cut short.
    bool atMemberEnd() const { return m_atMemberEnd; }
    // Set once trailing bytes that start no member follow a finished one; they are not text and are left unread.
    bool ignoresTheRest() const { return m_ignoresTheRest; }

private:
    struct State;
    // zstd's memory, taken in huge pages where it is large.
    static void *takeForZstd(void *state, std::size_t size);
    static void giveForZstd(void *state, void *data);

    Step decompressZstd(const unsigned char *input, std::size_t inputSize, unsigned char *output,
                        std::size_t outputSize);

    Format m_format;
    std::unique_ptr<State> m_state;
    bool m_atMemberEnd = true;
    bool m_ignoresTheRest = false;
};
