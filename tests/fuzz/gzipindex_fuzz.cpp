// Saved gzip access points, as the index cache parses them once their header and checksum passed, and as a pick
// then uses them: lines are fetched from the sample gzip file through the points. With an odd selector the stamp
// line is made the sample file's own, as a saved index of that file would hold it; fetching through damaged points
// must then fail with a Failure or give a line, never crash, hang or read without end.
#include "core/failure.h"
#include "fuzzinput.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "samplegzip.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Sample
{
    std::string path;
    int descriptor = -1;
    FileIdentity identity;
};

const Sample &sample()
{
    static const Sample made = [] {
        Sample sample;
        sample.path = FuzzScratch::write("sample.gz", SampleGzip::compressed());
        sample.descriptor = ::open(sample.path.c_str(), O_RDONLY | O_CLOEXEC);
        sample.identity = *FileIdentity::ofPath(sample.path);
        return sample;
    }();
    return made;
}

// The bytes with their second line (the stamp) replaced by the sample file's stamp.
std::string stamped(std::string_view bytes)
{
    const std::size_t first = bytes.find('\n');
    const std::size_t second = first == std::string_view::npos ? first : bytes.find('\n', first + 1);
    if (second == std::string_view::npos)
        return std::string(bytes);
    return std::string(bytes.substr(0, first + 1)) + sample().identity.text() + std::string(bytes.substr(second));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::string bytes = input.selector() & 1 ? stamped(input.rest()) : std::string(input.rest());
    const std::optional<GzipIndex> index = GzipIndex::parse(bytes);
    if (!index)
        return 0;
    fuzzPromise(!index->points().empty() && index->points().front().compressedOffset == 0,
                "parsed points start at the file's start");
    const std::optional<GzipIndex> again = GzipIndex::parse(index->format());
    fuzzPromise(again && again->format() == index->format(), "points written are read back the same");
    if (!(index->identity() == sample().identity))
        return 0;

    std::vector<std::uint64_t> lines{0, index->entryCount() - 1, index->entryCount() / 2};
    for (std::size_t i = 0; i < index->points().size() && lines.size() < 8; ++i)
        lines.push_back(index->points()[i].lineFeedsBefore);
    const std::uint64_t textSize = SampleGzip::text().size();
    for (const std::uint64_t line : lines) {
        try {
            const std::string text = index->fetchLine(sample().descriptor, sample().path, line);
            fuzzPromise(text.find('\n') == std::string::npos, "a fetched line holds no line feed");
            fuzzPromise(text.size() <= textSize, "a fetched line is no longer than the text");
        } catch (const Failure &) {
        }
    }
    return 0;
}
