#include "input/decompressor.h"

#include "input/igzipinflater.h"
#include "core/littleendian.h"
#include "core/memoryblock.h"

#include <algorithm>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <stdexcept>
#include <utility>
#include <vector>
#define ZSTD_STATIC_LINKING_ONLY // the frame header and the checksum switch
#include <zstd.h>

namespace {
constexpr unsigned char GzipSignature[] = {0x1f, 0x8b};
constexpr unsigned char ZstdSignature[] = {0x28, 0xb5, 0x2f, 0xfd};
} // namespace

struct Decompressor::State
{
    const IgzipInflater *igzip = nullptr;
    inflate_state gzip{};
    ZSTD_DCtx *zstd = nullptr;
    // Between frames: the next bytes start one, whose header tells whether it ends with a checksum.
    bool betweenFrames = true;
    bool frameHasChecksum = false;
    // The last four bytes consumed: where a frame ends, its checksum.
    unsigned char lastBytes[4] = {};
    // What zstd took through takeForZstd(), with the sizes it does not give back when it frees.
    std::vector<std::pair<void *, std::size_t>> zstdMemory;
};

// The decoder's window (a few MiB) in huge pages: written a page at a time, it cost the decoding thread a page
// fault every 4 KiB at the start of every file.
void *Decompressor::takeForZstd(void *state, std::size_t size)
{
    auto &memory = static_cast<State *>(state)->zstdMemory;
    try {
        memory.reserve(memory.size() + 1);
        void *data = MemoryBlock::take(size);
        memory.emplace_back(data, size);
        return data;
    } catch (const std::bad_alloc &) {
        return nullptr; // zstd reports it as a failure of its own
    }
}

void Decompressor::giveForZstd(void *state, void *data)
{
    auto &memory = static_cast<State *>(state)->zstdMemory;
    for (auto taken = memory.begin(); taken != memory.end(); ++taken) {
        if (taken->first == data) {
            MemoryBlock::give(data, taken->second);
            memory.erase(taken);
            return;
        }
    }
}

std::optional<Decompressor::Format> Decompressor::recognise(const unsigned char *bytes, std::size_t size)
{
    if (size >= sizeof ZstdSignature && std::memcmp(bytes, ZstdSignature, sizeof ZstdSignature) == 0)
        return Format::Zstd;
    // gzip's third byte names the method: 8 (deflate) is the only one there is.
    if (size >= 3 && std::memcmp(bytes, GzipSignature, sizeof GzipSignature) == 0 && bytes[2] == 8)
        return Format::Gzip;
    return std::nullopt;
}

Decompressor::Decompressor(Format format) : m_format(format), m_state(std::make_unique<State>())
{
    if (format == Format::Gzip) {
        m_state->igzip = &IgzipInflater::load();
        m_state->igzip->initialise(&m_state->gzip);
        m_state->gzip.crc_flag = ISAL_GZIP;
    } else {
        m_state->zstd = ZSTD_createDCtx_advanced({takeForZstd, giveForZstd, m_state.get()});
        if (!m_state->zstd)
            throw std::bad_alloc();
        ZSTD_DCtx_setParameter(m_state->zstd, ZSTD_d_forceIgnoreChecksum, ZSTD_d_ignoreChecksum);
    }
}

Decompressor::~Decompressor()
{
    if (m_state->zstd)
        ZSTD_freeDCtx(m_state->zstd);
}

Decompressor::Step Decompressor::decompress(const unsigned char *input, std::size_t inputSize, unsigned char *output,
                                            std::size_t outputSize)
{
    Step step;
    if (m_ignoresTheRest) {
        step.consumed = inputSize;
        return step;
    }
    if (m_format == Format::Zstd)
        return decompressZstd(input, inputSize, output, outputSize);

    inflate_state &gzip = m_state->gzip;
    if (m_atMemberEnd && inputSize > 0 && gzip.block_state == ISAL_BLOCK_FINISH) {
        // A finished member followed by more bytes: another member, or trailing bytes gzip itself passes over.
        if (inputSize < sizeof GzipSignature)
            return step; // wait for the signature's second byte
        if (std::memcmp(input, GzipSignature, sizeof GzipSignature) != 0) {
            m_ignoresTheRest = true;
            step.consumed = inputSize;
            return step;
        }
        m_state->igzip->reset(&gzip);
        gzip.crc_flag = ISAL_GZIP;
    }
    gzip.next_in = const_cast<unsigned char *>(input);
    gzip.avail_in = std::uint32_t(inputSize);
    gzip.next_out = output;
    gzip.avail_out = std::uint32_t(outputSize);
    const int result = m_state->igzip->inflate(&gzip);
    if (result < 0)
        throw std::runtime_error("damaged gzip data");
    m_atMemberEnd = gzip.block_state == ISAL_BLOCK_FINISH;
    step.consumed = inputSize - gzip.avail_in;
    step.produced = outputSize - gzip.avail_out;
    return step;
}

Decompressor::Step Decompressor::decompressZstd(const unsigned char *input, std::size_t inputSize,
                                                unsigned char *output, std::size_t outputSize)
{
    State &state = *m_state;
    // A finished frame with no more input has nothing left to give; asking again would only ask for input.
    if (inputSize == 0 && m_atMemberEnd)
        return {};
    if (state.betweenFrames) {
        ZSTD_frameHeader header;
        const std::size_t wanted = ZSTD_getFrameHeader(&header, input, inputSize);
        if (ZSTD_isError(wanted))
            throw std::runtime_error(ZSTD_getErrorName(wanted));
        if (wanted > 0) {
            // The header is not all in: more input, or, where the input ends here, a frame cut short.
            m_atMemberEnd = false;
            return {};
        }
        state.frameHasChecksum = header.frameType == ZSTD_frame && header.checksumFlag != 0;
        state.betweenFrames = false;
    }
    ZSTD_inBuffer in{input, inputSize, 0};
    ZSTD_outBuffer out{output, outputSize, 0};
    const std::size_t result = ZSTD_decompressStream(state.zstd, &out, &in);
    if (ZSTD_isError(result))
        throw std::runtime_error(ZSTD_getErrorName(result));
    if (state.frameHasChecksum) {
        const std::size_t kept = std::min(in.pos, sizeof state.lastBytes);
        std::memmove(state.lastBytes, state.lastBytes + kept, sizeof state.lastBytes - kept);
        std::memcpy(state.lastBytes + sizeof state.lastBytes - kept, input + in.pos - kept, kept);
    }
    Step step;
    step.consumed = in.pos;
    step.produced = out.pos;
    // 0: a frame was decoded and flushed whole (a step never goes past one); more input may start the next one.
    m_atMemberEnd = result == 0;
    if (m_atMemberEnd) {
        step.endsFrame = true;
        if (state.frameHasChecksum)
            step.frameChecksum = std::uint32_t(LittleEndian::load(state.lastBytes, sizeof state.lastBytes));
        state.betweenFrames = true;
    }
    return step;
}
