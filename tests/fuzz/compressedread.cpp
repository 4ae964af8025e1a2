#include "compressedread.h"

#include "core/failure.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "input/inputfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
// The text compared between the one copy and many: the start of it.
constexpr std::size_t ComparedSize = 1024 * 1024;
// More than the compressed size from which a file is decompressed on a thread of its own.
constexpr std::size_t ManyCopiesSize = 640 * 1024;

// The start of the file's text (ComparedSize bytes at most), or nothing when reading it failed.
std::optional<std::string> readStart(const std::string &path, std::string_view expected)
{
    std::string start;
    std::unique_ptr<char[]> chunk(new char[ChunkSize]);
    std::size_t total = 0;
    try {
        InputFile file(path);
        while (total < CompressedRead::MostText) {
            const std::size_t got = file.read(chunk.get(), ChunkSize);
            fuzzPromise(got <= ChunkSize, "a read gives no more than asked");
            if (got == 0)
                break;
            if (start.size() < ComparedSize)
                start.append(chunk.get(), std::min(got, ComparedSize - start.size()));
            total += got;
        }
    } catch (const Failure &) {
        return std::nullopt;
    }
    if (!expected.empty()) {
        const std::size_t common = std::min(expected.size(), start.size());
        fuzzPromise(start.compare(0, common, expected.substr(0, common)) == 0,
                    "copies of a compressed file read as the first copy's text, continued");
    }
    return start;
}

bool compressed(std::string_view bytes)
{
    return bytes.substr(0, 2) == "\x1f\x8b" || bytes.substr(0, 4) == "\x28\xb5\x2f\xfd";
}

} // namespace

void CompressedRead::check(std::string_view bytes)
{
    const std::optional<std::string> once = readStart(FuzzScratch::write("input", bytes), {});
    if (!once || bytes.size() % 8 != 0 || !compressed(bytes))
        return;
    std::string copies;
    copies.reserve(ManyCopiesSize + bytes.size());
    while (copies.size() < ManyCopiesSize)
        copies.append(bytes);
    readStart(FuzzScratch::write("copies", copies), *once);
}
