// Writes the seed inputs of the fuzz targets whose inputs the program itself writes (partials, deck states, line
// indexes, line counts, gzip access points) into CORPUS/<target>/, made by the very code that writes them:
//     kestrand_fuzz_corpus tests/fuzz/corpus
// Run once when a format changes; the seeds of the other targets (settings, patterns, compressed files and
// plain bytes) are written by hand.
#include "core/texthash.h"
#include "draw/dealdeck.h"
#include "draw/keyhash.h"
#include "fuzzinput.h"
#include "fuzzscratch.h"
#include "input/fileidentity.h"
#include "input/inputfile.h"
#include "partial/partialtext.h"
#include "samplegzip.h"
#include "saved/dealstatefile.h"
#include "saved/gzipindex.h"
#include "saved/linecountcache.h"
#include "saved/lineindexfile.h"
#include "text/linecounter.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The corpus folder from the command line, set by main before any seed is written.
std::string g_corpus;

// Writes CORPUS/target/name as the selector byte followed by the bytes, the layout FuzzInput
// splits back into selector and rest; folders are made as needed and an existing seed is replaced.
void seed(const std::string &target, const std::string &name, char selector, const std::string &bytes)
{
    std::filesystem::create_directories(g_corpus + "/" + target);
    std::ofstream out(g_corpus + "/" + target + "/" + name, std::ios::binary | std::ios::trunc);
    out << selector << bytes;
}

// Builds a three-line partial by count over a split of two parts and two files. Which half of
// b.txt it covers follows covers[0]: "split 0" gives the range 0 to 30, anything else 30 to 60,
// and the third line's from follows the same choice.
PartialSample partialByCount(const std::vector<std::string> &covers, std::uint64_t seen, std::uint64_t firstKey)
{
    PartialSample sample;
    sample.count = 3;
    sample.withSource = true;
    sample.splitParts = 2;
    sample.splitBytes = 120;
    sample.splitFiles = 2;
    sample.covers = covers;
    sample.seen = seen;
    sample.ranges.push_back({1, "b.txt", {covers[0] == "split 0" ? 0u : 30u, covers[0] == "split 0" ? 30u : 60u}, 4});
    for (std::uint64_t i = 0; i < 3; ++i) {
        PartialSample::Line line;
        // Keys step by a fixed amount from firstKey, so the two partials built from different
        // first keys hold different keys.
        line.key = firstKey + i * 0x1111111111111111ULL;
        // The explicit length of 32 keeps the NUL and every byte after it, which construction from
        // a plain C string would cut off.
        line.text =
            i == 1 ? std::string("tab\there, CR\r, NUL\0, \xff and caf\xc3\xa9", 32) : "line " + std::to_string(i);
        line.path = i == 2 ? "b.txt" : "a dir/a.txt";
        // The third line is placed by file, offset and place within its split range, while the
        // other two carry a line number instead.
        if (i == 2) {
            line.file = 1;
            line.from = covers[0] == "split 0" ? 0 : 30;
            line.place = 2;
        } else {
            line.number = 7 + i;
        }
        sample.lines.push_back(line);
    }
    return sample;
}

// Builds a partial by probability over one partition, with a header from h.csv and two kept lines;
// the partition name goes into the covers and the line texts, so two partitions differ.
PartialSample partialByProbability(const std::string &partition)
{
    PartialSample sample;
    sample.probability = "0.25";
    sample.skipEmpty = true;
    sample.header = true;
    sample.covers = {"partition " + partition};
    sample.seen = 9;
    sample.hasHeader = true;
    sample.headerPath = "h.csv";
    sample.headerText = "name,count";
    for (int i = 0; i < 2; ++i) {
        PartialSample::Line line;
        line.text = "kept " + partition + " " + std::to_string(i);
        sample.lines.push_back(line);
    }
    return sample;
}

// A partial by a field: grouped (two groups, the second in two lines), weighted or by key, in range part of 2.
PartialSample partialByField(PartialSample::Kind kind, std::uint64_t part, const std::string &probability = {})
{
    PartialSample sample;
    sample.kind = kind;
    // A grouped partial names its field and therefore needs the header, while the other kinds take
    // field 2 by position.
    sample.field = kind == PartialSample::Kind::GroupBy ? "city name" : "2";
    sample.fieldNamed = kind == PartialSample::Kind::GroupBy;
    sample.header = sample.fieldNamed;
    sample.delimiter = kind == PartialSample::Kind::Key ? ',' : '\t';
    sample.csv = kind == PartialSample::Kind::Key;
    sample.hashSeed = kind == PartialSample::Kind::Key ? 7 : 0;
    sample.probability = probability;
    // A given probability turns the count of 2 into 0.
    sample.count = probability.empty() ? 2 : 0;
    sample.splitParts = 2;
    sample.splitBytes = 90;
    sample.splitFiles = 1;
    sample.covers = {"split " + std::to_string(part)};
    sample.seen = 6;
    const char *values[] = {"oslo", "rome", "rome"};
    for (std::uint64_t i = 0; i < 3; ++i) {
        PartialSample::Line line;
        // Values of part 1 get " x" appended, so the two parts share no value; weighted lines
        // carry none.
        line.value = kind == PartialSample::Kind::Weight ? "" : values[i] + std::string(part ? " x" : "");
        line.key = kind == PartialSample::Kind::Key ? KeyHash::of(line.value, sample.hashSeed)
                   : kind == PartialSample::Kind::Weight
                       ? 0x3fd0000000000000ULL + (part * 3 + i) * 0x0001000000000000ULL
                       : 0x1000000000000000ULL * (part + 1) + i;
        line.text = line.value + "\t" + std::to_string(i + 1) + "\tline " + std::to_string(part * 3 + i);
        sample.lines.push_back(line);
    }
    // A weighted partial keeps only the first two lines.
    if (kind == PartialSample::Kind::Weight)
        sample.lines.resize(2);
    if (kind == PartialSample::Kind::Key && probability.empty())
        sample.lines.pop_back(); // two keys, their lines in input order
    return sample;
}

// Writes the partial seeds: single partials for partialtext, and pairs for partialmerge, with one
// partial on each side of a separator.
void partials()
{
    const std::string first = PartialText::write(partialByCount({"split 0"}, 5, 0x0123456789abcdefULL));
    const std::string second = PartialText::write(partialByCount({"split 1"}, 4, 0x0fedcba987654321ULL));
    const std::string third = PartialText::write(partialByProbability("1"));
    const std::string fourth = PartialText::write(partialByProbability("2"));
    seed("partialtext", "by-count", '1', first);
    seed("partialtext", "by-probability", '0', third);
    // Two partials back to back in one text, with no separator between them.
    seed("partialtext", "two-in-one", '1', first + second);
    seed("partialmerge", "split-ranges", '1', first + FuzzInput::Separator + second);
    seed("partialmerge", "split-ranges-fewer", '3', second + FuzzInput::Separator + first);
    seed("partialmerge", "partitions", '0', third + FuzzInput::Separator + fourth);
    using Kind = PartialSample::Kind;
    // Each field kind gets a low and a high partial, seeded alone and as a pair in both orders.
    for (const auto &[kind, name] : {std::pair{Kind::GroupBy, "grouped"}, {Kind::Weight, "weighted"}, {Kind::Key, "keyed"}}) {
        const std::string low = PartialText::write(partialByField(kind, 0));
        const std::string high = PartialText::write(partialByField(kind, 1));
        seed("partialtext", name, '1', low);
        seed("partialmerge", std::string(name) + "-ranges", '1', low + FuzzInput::Separator + high);
        seed("partialmerge", std::string(name) + "-fewer", '3', high + FuzzInput::Separator + low);
    }
    // With probability 0.5 the count is 0 and no line is dropped, so each keyed partial keeps all
    // three lines.
    const std::string keptLow = PartialText::write(partialByField(Kind::Key, 0, "0.5"));
    const std::string keptHigh = PartialText::write(partialByField(Kind::Key, 1, "0.5"));
    seed("partialtext", "keyed-by-probability", '0', keptLow);
    seed("partialmerge", "keyed-by-probability", '0', keptLow + FuzzInput::Separator + keptHigh);
}

// Writes the deck-state seeds through DealStateFile::format: one file, then three files whose
// paths hold a backslash and a line feed, then a default deck.
void decks()
{
    // Every file shares one stamp and differs only in its path, its line count and the value
    // passed as first.
    const auto fileAt = [](std::string path, std::uint64_t lines, std::uint64_t first) {
        return DealStateFile::File{std::move(path), {2049, 131, 4000, 1790000000, 5, 1790000000, 5}, lines, first,
                                   true, 0x0123456789abcdefULL};
    };
    DealStateFile::State one{{fileAt("/home/user/questions.txt", 90, 0)}, DealDeck(90, 3, 0x00c0ffee00c0ffeeULL, 17,
                                                                                   false, {}, {})};
    seed("dealstate", "one-file", '0', DealStateFile::format(one));
    DealStateFile::State escaped{{fileAt("/data/a\\b.txt", 40, 1), fileAt("/data/c.txt", 30, 1),
                                  fileAt("/data/line\nbreak.txt", 10, 0)},
                                 DealDeck(78, 2, 0xfedcba9876543210ULL, 5, true, {0xffff00ff00ffULL, 0x1fff}, {3, 64})};
    seed("dealstate", "files-escaped-rest-tail", '1', DealStateFile::format(escaped));
    DealStateFile::State fresh{{fileAt("/home/user/questions.txt", 0, 0)}, DealDeck()};
    seed("dealstate", "fresh", '1', DealStateFile::format(fresh));
}

// Counts the text as the program counts a file, by writing it to the scratch file "indexed" and
// running a LineCounter over it; each call replaces that file.
LineIndex indexOf(const std::string &text)
{
    const std::string path = FuzzScratch::write("indexed", text);
    InputFile file(path);
    LineCounter counter;
    return counter.count(file);
}

// Takes the index by value, so the caller's copy keeps its own identity.
LineIndex identified(const FileIdentity &identity, LineIndex index)
{
    index.identity = identity;
    return index;
}

// Writes lines of 0 to 96 x's, every fifth ending in CR LF, and cuts the result to exactly bytes,
// so the cut may fall inside a line.
std::string someLines(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += std::string(std::size_t(i % 97), 'x') + (i % 5 == 0 ? "\r\n" : "\n");
    return text.substr(0, bytes);
}

void lineIndexes()
{
    // Three checkpoints; the file bytes after the separator are another file's.
    const std::string text = someLines(600 * 1024);
    // The head and tail hashes cover the first and last FingerprintSize bytes of the text, while
    // the index counts all 600 KiB.
    LineIndexFile::Saved saved{
        "/data/big \\ file\nname.log",
        FileIdentity{2049, 131, text.size(), 1700000000, 1700000001, std::uint32_t(5), std::uint32_t(6)},
        TextHash::of(std::string_view(text).substr(0, LineIndexFile::FingerprintSize)),
        TextHash::of(std::string_view(text).substr(text.size() - LineIndexFile::FingerprintSize)), indexOf(text)};
    seed("lineindexfile", "three-blocks", '1',
         LineIndexFile::format(saved) + FuzzInput::Separator + "first\nsecond\r\n\nlast");
    // The same record is reused for a small file, changing only the stamp's size and the index, so
    // the path and fingerprints stay those of the large text.
    saved.identity.size = 5;
    saved.index = indexOf("a\nb\nc");
    seed("lineindexfile", "small", '0', LineIndexFile::format(saved));

    // The counts file is written by LineCountCache itself through save, then read back whole as
    // the seed bytes.
    const std::string countsFile = FuzzScratch::folder() + "/counts";
    LineCountCache cache(countsFile);
    cache.remember(
        identified(FileIdentity{2049, 131, text.size(), 1700000000, 1700000001, std::uint32_t(5), std::uint32_t(6)},
                   indexOf(text)));
    cache.remember(
        identified(FileIdentity{2049, 132, 5, 1700000002, 1700000003, std::uint32_t(999999999), std::uint32_t(0)},
                   indexOf("a\nb\nc")));
    cache.remember(identified(FileIdentity{64769, 7, 0, 0, 0, std::uint32_t(0), std::uint32_t(0)}, indexOf("")));
    cache.save();
    std::ifstream in(countsFile, std::ios::binary);
    const std::string counts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same counts are seeded once with lines after the separator, for the probe, and once
    // bare.
    seed("linecountcache", "three-files", '3', counts + FuzzInput::Separator + "one\ntwo\n");
    seed("linecountcache", "three-files-raw", '0', counts);
}

// Builds access points for the sample gzip with the program's own builder, and swaps the stamp
// line for the sample's placeholder, so the seed holds no stamp of this run's scratch file.
void gzipPoints()
{
    const std::string path = FuzzScratch::write("sample.gz", SampleGzip::compressed());
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::optional<GzipIndex> index =
        GzipIndex::build(descriptor, *FileIdentity::ofDescriptor(descriptor), path, {}, SampleGzip::spacing());
    ::close(descriptor);
    std::string bytes = index->format();
    // The stamp is the formatted index's second line, and first and second are the line feeds
    // around it.
    const std::size_t first = bytes.find('\n');
    const std::size_t second = bytes.find('\n', first + 1);
    bytes.replace(first + 1, second - first - 1, SampleGzip::StampPlaceholder);
    // Prints the point count and the index size to standard output.
    std::printf("sample gzip: %zu points, %zu bytes of index\n", index->points().size(), bytes.size());
    seed("gzipindex", "sample-points", '1', bytes);
}

} // namespace

// Needs exactly one argument, the corpus folder; any other count prints the usage and returns 2.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrand_fuzz_corpus CORPUS_FOLDER\n");
        return 2;
    }
    g_corpus = argv[1];
    // Runs the groups in order, each writing its own targets' folders; lineIndexes and gzipPoints
    // also write to the scratch folder, which is removed at exit.
    partials();
    decks();
    lineIndexes();
    gzipPoints();
    return 0;
}
