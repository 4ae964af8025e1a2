/*
 * Builds one fixed sample text of 300 lines, its gzip compression and the close point spacing that
 * the gzip index seeds assume.
 */
#include "samplegzip.h"

#include <stdexcept>
#include <zlib.h>

const std::vector<std::string> &SampleGzip::lines()
{
    // Built once and kept for every later call, so each caller sees the same lines.
    static const std::vector<std::string> made = [] {
        std::vector<std::string> lines;
        // Lines of many lengths, an empty one, one ending in CR, and bytes that are not UTF-8.
        for (int i = 0; i < 300; ++i) {
            std::string line = "line " + std::to_string(i) + " of the sample";
            // The padding length is i*7 mod 23. For example, i = 3 adds 21 'd' characters.
            line.append(std::size_t(i * 7 % 23), char('a' + i % 26));
            if (i % 50 == 13)
                line.clear();
            if (i % 60 == 7)
                line += '\r';
            if (i % 70 == 9)
                line += "\xff\xfe";
            lines.push_back(line);
        }
        return lines;
    }();
    return made;
}

std::string SampleGzip::text()
{
    std::string text;
    for (const std::string &line : lines())
        text += line + "\n";
    return text;
}

std::string SampleGzip::compressed()
{
    const std::string input = text();
    z_stream stream{};
    // A window size of 31 asks zlib for a gzip wrapper. Memory level 1 keeps the deflate blocks
    // short.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 31, 1, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib");
    // deflateBound sizes the output so a single Z_FINISH call can finish the stream. Any other
    // result throws below.
    std::string out(deflateBound(&stream, uLong(input.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib");
    return out;
}

GzipIndex::Spacing SampleGzip::spacing()
{
    GzipIndex::Spacing spacing;
    spacing.text = 2048;
    spacing.compressed = 512;
    spacing.budget = 8.0;
    return spacing;
}
