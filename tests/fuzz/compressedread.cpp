#include "compressedread.h"

#include "core/errorreport.h"
#include "core/failure.h"
#include "draw/randomsource.h"
#include "filelist/filelist.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "input/inputfile.h"
#include "results/resultlist.h"
#include "results/resultlistrowsink.h"
#include "run/extractionrun.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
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

class CountingReport : public ErrorReport
{
public:
    void reportError(const std::string &, int, const std::string &) override { ++reports; }
    int reports = 0;
};

// The lines of text as a pick gives them: split at LF, one CR before it or at the end dropped, no line after a
// final LF, one empty line for an empty file.
std::set<std::string> linesOf(std::string_view text)
{
    std::set<std::string> lines;
    while (!text.empty()) {
        const std::size_t feed = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, feed);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace(line);
        text.remove_prefix(std::min(feed + 1, text.size()));
    }
    if (lines.empty())
        lines.emplace();
    return lines;
}

// A few lines picked from the file by an extraction run, as kestrand-pick -n 3 picks them: each is a line of the
// text read (none when the text is nothing); a file whose reading failed is reported and gives no rows at all.
void checkPicks(const std::string &path, const std::optional<std::string> &text, std::uint64_t seed)
{
    CountingReport report;
    FileList files;
    files.append(path);
    ResultList results;
    ResultListRowSink sink(results);
    PickOptions options;
    options.mode = ExtractMode::LineFromEachFile;
    options.count = 3;
    options.useIndex = false;
    RandomSource random = RandomSource::seeded(seed);
    ExtractionRun(report, "fuzz").start(files, sink, options, random);
    const std::vector<std::string> rows = results.snapshot();
    if (!text) {
        fuzzPromise(report.reports > 0, "a file that cannot be read is reported");
        fuzzPromise(rows.empty(), "a file that cannot be read gives no rows");
        return;
    }
    fuzzPromise(report.reports == 0, "a file read whole is picked from without a report");
    const std::set<std::string> lines = linesOf(*text);
    fuzzPromise(rows.size() <= 3, "no more rows than asked");
    for (const std::string &row : rows)
        fuzzPromise(lines.count(row) == 1, "a picked line is a line of the input");
}

bool compressed(std::string_view bytes)
{
    return bytes.substr(0, 2) == "\x1f\x8b" || bytes.substr(0, 4) == "\x28\xb5\x2f\xfd";
}

} // namespace

void CompressedRead::check(std::string_view bytes)
{
    const std::string path = FuzzScratch::write("input", bytes);
    const std::optional<std::string> once = readStart(path, {});
    // Only a text read whole is known line by line.
    if (!once || once->size() < ComparedSize)
        checkPicks(path, once, bytes.size());
    if (!once || bytes.size() % 8 != 0 || !compressed(bytes))
        return;
    std::string copies;
    copies.reserve(ManyCopiesSize + bytes.size());
    while (copies.size() < ManyCopiesSize)
        copies.append(bytes);
    readStart(FuzzScratch::write("copies", copies), *once);
}
