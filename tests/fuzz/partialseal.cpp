/*
 * Makes fuzzed partial text pass the format's end-line check by rewriting each partial's end line
 * from what precedes it. seal walks the text one line at a time. A header line opens a partial and
 * marks where its checksum starts. Each later line counts as a record until an "end " line, which
 * is replaced. Lines outside a partial, and a partial never ended, are copied unchanged.
 */
#include "partialseal.h"

#include "core/texthash.h"

#include <cstdint>

namespace {

// The partial format's checksum (FNV-1a), as PartialText computes it.
std::uint64_t checksumOf(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes)
        hash = (hash ^ std::uint8_t(c)) * 0x100000001b3ULL;
    return hash;
}

} // namespace

std::string PartialSeal::seal(std::string_view text)
{
    std::string sealed;
    std::size_t start = 0;
    std::size_t records = 0;
    bool inside = false;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::string_view line = text.substr(0, feed == std::string_view::npos ? text.size() : feed);
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        // A final line without a line feed is copied without one, so the sealed text ends as the
        // input did.
        const bool whole = feed != std::string_view::npos;
        if (line.substr(0, 16) == "kestrand-partial" && !inside) {
            inside = true;
            start = sealed.size();
            records = 0;
        } else if (inside && line.substr(0, 4) == "end ") {
            // The checksum covers the header line and every record line with their line feeds, but
            // not the end line. The new end line always ends in a line feed.
            sealed += "end " + std::to_string(records) + " " +
                      TextHash::hexText(checksumOf(std::string_view(sealed).substr(start))) + "\n";
            inside = false;
            continue;
        } else if (inside) {
            ++records;
        }
        sealed.append(line);
        if (whole)
            sealed += '\n';
    }
    return sealed;
}
