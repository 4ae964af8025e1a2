/*
 * Looks lines up through an index that may not match the file's bytes, and compares two indexes
 * field by field. lookUp writes a file exactly index.size bytes long, points the index at it, then
 * fetches and locates its first, middle and last lines, where each look-up must either throw a
 * Failure or stay inside the file. sameIndex is the equality the round-trip targets use.
 */
#include "indexprobe.h"

#include "core/failure.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "input/inputfile.h"
#include "text/linecounter.h"

#include <algorithm>
#include <vector>

void IndexProbe::lookUp(LineIndex index, std::string_view bytes)
{
    if (index.size > MostBytes)
        return;
    // Only the bytes that fit in index.size are written, and the rest becomes a hole, so the
    // file's size always equals the index's.
    const std::string path = FuzzScratch::writeSized(
        "probed", bytes.substr(0, std::size_t(std::min<std::uint64_t>(bytes.size(), index.size))), index.size);
    InputFile file(path);
    index.path = path;
    index.identity = file.identity();
    const std::uint64_t entries = index.entryCount();
    // When entryCount is 0, entries - 1 wraps to the largest uint64, which is a line far past any
    // end.
    std::vector<std::uint64_t> lines{0, entries / 2, entries - 1};
    // std::unique drops only adjacent repeats: 1 entry turns {0, 0, 0} into {0}, and 2 entries
    // turn {0, 1, 1} into {0, 1}.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    LineCounter counter;
    for (const std::uint64_t line : lines) {
        try {
            const std::string text = counter.fetchLine(file, index, line);
            fuzzPromise(text.size() <= index.size, "a fetched line is no longer than the file");
            fuzzPromise(text.find('\n') == std::string::npos, "a fetched line holds no line feed");
        } catch (const Failure &) {
        }
    }
    try {
        // All the lines are located in one call, and exactly one span must come back for each line
        // asked for.
        const LineCounter::Located located = counter.locateLines(file, index, lines, 64);
        fuzzPromise(located.spans.size() == lines.size(), "every line asked for is located");
        for (const LineCounter::Span &span : located.spans)
            fuzzPromise(span.offset <= index.size && span.length <= index.size - span.offset,
                        "a located line lies within the file");
    } catch (const Failure &) {
    }
}

bool IndexProbe::sameIndex(const LineIndex &a, const LineIndex &b)
{
    // The path and identity are not compared, so two indexes of different files can still be the
    // same here.
    if (a.size != b.size || a.lineFeeds != b.lineFeeds || a.endsWithLineFeed != b.endsWithLineFeed ||
        a.checkpoints.size() != b.checkpoints.size())
        return false;
    for (std::size_t i = 0; i < a.checkpoints.size(); ++i)
        if (a.checkpoints[i].offset != b.checkpoints[i].offset ||
            a.checkpoints[i].lineFeedsBefore != b.checkpoints[i].lineFeedsBefore)
            return false;
    return true;
}
