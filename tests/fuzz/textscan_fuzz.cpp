// The word and line scanning of arbitrary bytes (NUL, CR alone, bytes that are not UTF-8, lines longer than any
// buffer): the scanner's vector and plain paths, the word rule and the line counter, each against a naive count of
// the same bytes. Inputs whose size is a multiple of 16 are also counted as a file of many copies, more than one
// of the counter's blocks long.
#include "core/failure.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "text/linecounter.h"
#include "text/wordsplitter.h"

#include <algorithm>

namespace {

std::size_t naiveNth(std::string_view bytes, std::uint64_t nth, bool spaces)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((bytes[i] == '\n' || (spaces && bytes[i] == ' ')) && --nth == 0)
            return i;
    return bytes.size();
}

void checkScanner(std::string_view bytes)
{
    const std::uint64_t feeds = std::uint64_t(std::count(bytes.begin(), bytes.end(), '\n'));
    const std::uint64_t spaces = std::uint64_t(std::count(bytes.begin(), bytes.end(), ' '));
    const std::uint64_t returns = std::uint64_t(std::count(bytes.begin(), bytes.end(), '\r'));
    for (const bool vectors : {true, false}) {
        ByteScanner::setVectorsEnabled(vectors);
        fuzzPromise(ByteScanner::countLineFeeds(bytes.data(), bytes.size()) == feeds, "line feeds counted");
        const ByteScanner::WordBytes words = ByteScanner::countWordBytes(bytes.data(), bytes.size());
        fuzzPromise(words.separators == feeds + spaces && words.carriageReturns == returns, "word bytes counted");
        for (const std::uint64_t nth : {std::uint64_t(1), feeds / 2 + 1, feeds, feeds + 1})
            fuzzPromise(ByteScanner::findNthLineFeed(bytes.data(), bytes.size(), nth) == naiveNth(bytes, nth, false),
                        "the nth line feed found");
        for (const std::uint64_t nth : {std::uint64_t(1), (feeds + spaces) / 2 + 1, feeds + spaces + 1})
            fuzzPromise(ByteScanner::findNthSeparator(bytes.data(), bytes.size(), nth) == naiveNth(bytes, nth, true),
                        "the nth separator found");
    }
    ByteScanner::setVectorsEnabled(true);
}

void checkWords(std::string_view bytes)
{
    // Every CR removed, every LF a space, split at every space; nothing left is no word at all.
    std::string cleaned;
    for (const char c : bytes)
        if (c != '\r')
            cleaned += c == '\n' ? ' ' : c;
    std::vector<std::string> expected;
    if (!cleaned.empty()) {
        std::size_t at = 0;
        for (;;) {
            const std::size_t space = cleaned.find(' ', at);
            expected.push_back(cleaned.substr(at, space == std::string::npos ? std::string::npos : space - at));
            if (space == std::string::npos)
                break;
            at = space + 1;
        }
    }
    fuzzPromise(WordSplitter::splitIntoWords(bytes) == expected, "words split by the word rule");
    fuzzPromise(WordSplitter::countWords(bytes) == expected.size(), "words counted by the word rule");
    if (expected.empty())
        return;
    for (const std::size_t index : {std::size_t(0), expected.size() / 2, expected.size() - 1})
        fuzzPromise(WordSplitter::wordAt(bytes, index) == expected[index], "the word at an index");
}

// The lines of text as the line reader gives them: split at LF, one CR before it or at the end dropped, no line
// after a final LF, one empty line for an empty file.
std::uint64_t naiveLineCount(std::string_view text)
{
    const std::uint64_t feeds = std::uint64_t(std::count(text.begin(), text.end(), '\n'));
    return text.empty() ? 1 : text.back() == '\n' ? feeds : feeds + 1;
}

std::string_view naiveLine(std::string_view text, std::uint64_t line)
{
    std::size_t at = 0;
    for (; line > 0; --line)
        at = text.find('\n', at) + 1;
    std::string_view found = text.substr(at, std::min(text.find('\n', at), text.size()) - at);
    if (!found.empty() && found.back() == '\r')
        found.remove_suffix(1);
    return found;
}

void checkLines(const std::string &text, const char *name)
{
    const std::string path = FuzzScratch::write(name, text);
    const std::uint64_t entries = naiveLineCount(text);
    try {
        InputFile file(path);
        LineCounter counter;
        const LineIndex index = counter.count(file);
        fuzzPromise(index.size == text.size(), "a count covers the file");
        fuzzPromise(index.lineFeeds == std::uint64_t(std::count(text.begin(), text.end(), '\n')),
                    "a count finds every line feed");
        fuzzPromise(index.endsWithLineFeed == (!text.empty() && text.back() == '\n'), "a count sees the last byte");
        fuzzPromise(index.entryCount() == entries, "a count gives the lines");
        std::vector<std::uint64_t> lines{0, entries / 3, entries / 2, entries - 1};
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        std::vector<std::string_view> expected;
        for (const std::uint64_t line : lines)
            expected.push_back(naiveLine(text, line));
        for (std::size_t i = 0; i < lines.size(); ++i)
            fuzzPromise(counter.fetchLine(file, index, lines[i]) == expected[i], "a fetched line is the line");
        const LineCounter::Located located = counter.locateLines(file, index, lines, 16);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LineCounter::Span span = located.spans[i];
            fuzzPromise(text.compare(std::size_t(span.offset), std::size_t(span.length), expected[i]) == 0,
                        "a located line is the line");
            if (located.heldAt[i] != LineCounter::NotHeld)
                fuzzPromise(located.held.compare(located.heldAt[i], std::size_t(span.length), expected[i].data(),
                                                 expected[i].size()) == 0,
                            "a held line is the line");
        }
    } catch (const Failure &) {
        fuzzPromise(false, "a file that stays as it is is counted and read");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Unaligned starts take the vector loops' heads and tails.
    for (std::size_t skip = 0; skip < 4 && skip <= bytes.size(); ++skip)
        checkScanner(bytes.substr(skip));
    checkWords(bytes);
    // A file that starts with a compression signature is read decompressed: the compressed targets take those.
    if (bytes.substr(0, 2) == "\x1f\x8b" || bytes.substr(0, 4) == "\x28\xb5\x2f\xfd")
        return 0;
    checkLines(std::string(bytes), "text");
    if (size > 0 && size % 16 == 0) {
        std::string copies(bytes);
        while (copies.size() <= LineCounter::BufferSize)
            copies.append(copies);
        checkLines(copies, "copies");
    }
    return 0;
}
