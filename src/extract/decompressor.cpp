#include "extract/decompressor.h"

#include "extract/igzipinflater.h"

#include <cstring>
#include <isa-l/igzip_lib.h>
#include <stdexcept>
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
};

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
        m_state->zstd = ZSTD_createDCtx();
        if (!m_state->zstd)
            throw std::bad_alloc();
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
    if (m_format == Format::Zstd) {
        // A finished frame with no more input has nothing left to give; asking again would only ask for input.
        if (inputSize == 0 && m_atMemberEnd)
            return step;
        ZSTD_inBuffer in{input, inputSize, 0};
        ZSTD_outBuffer out{output, outputSize, 0};
        const std::size_t result = ZSTD_decompressStream(m_state->zstd, &out, &in);
        if (ZSTD_isError(result))
            throw std::runtime_error(ZSTD_getErrorName(result));
        // 0: a frame was decoded and flushed whole; more input may start the next one.
        m_atMemberEnd = result == 0;
        return {in.pos, out.pos};
    }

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
    return {inputSize - gzip.avail_in, outputSize - gzip.avail_out};
}
