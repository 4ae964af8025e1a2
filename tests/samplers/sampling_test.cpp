/*
 * Tests LineReservoir through sampleLines, WordPicker directly, and whole runs through RunHarness
 * for compressed input, damaged input and named pipes. sampleLines seeds a RandomSource, feeds one
 * InputFile to a reservoir and returns its picks in random order, so each seed gives one
 * reproducible draw. Uniformity is judged per outcome by expectUniform. Compressed copies are made
 * with the system's gzip or zstd, which must be installed for those tests to pass.
 */
#include "core/failure.h"
#include "input/inputfile.h"
#include "draw/linereservoir.h"
#include "support/runharness.h"
#include "draw/wordpicker.h"
#include "text/wordsplitter.h"
#include "fakes/tempfolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>

using Mode = ExtractMode;

namespace {

std::vector<LineReservoir::Line> sampleLines(const std::string &path, std::uint64_t count, bool skipEmpty,
                                             std::uint64_t seed = 1)
{
    // Each call gets its own seeded source, so the same seed repeats the same draw.
    RandomSource random = RandomSource::seeded(seed);
    LineReservoir reservoir(random, count, skipEmpty);
    InputFile file(path);
    reservoir.feed(file);
    return reservoir.takeInRandomOrder();
}

// Every count within five standard deviations of runs * p: never fails by chance in practice.
void expectUniform(const std::map<std::string, int> &counts, std::size_t outcomes, int runs, const std::string &name)
{
    // An outcome that never occurred would be absent from the map, so the number of outcomes is
    // checked first.
    ASSERT_EQ(counts.size(), outcomes) << name;
    const double p = 1.0 / double(outcomes);
    // Each count is binomial with n = runs and p = 1 / outcomes. For 10 outcomes over 3000 runs,
    // the mean is 300, sigma is sqrt(270), about 16.4, and the allowed gap is about 82.
    const double sigma = std::sqrt(runs * p * (1 - p));
    for (const auto &[outcome, count] : counts)
        EXPECT_LT(std::abs(count - runs * p), 5 * sigma) << name << ": " << outcome << " " << count;
}

// A gzip or zstd copy of path made by the system's own tool.
std::string compressed(const std::string &path, const std::string &tool)
{
    // The output goes next to the input with the tool's usual suffix; -c writes to standard
    // output, so the input file stays in place.
    const std::string out = path + (tool == "gzip" ? ".gz" : ".zst");
    const std::string command =
        tool == "gzip" ? "gzip -c -- '" + path + "' > '" + out + "'" : "zstd -q -c -- '" + path + "' > '" + out + "'";
    // A non-zero status, such as from a missing tool, fails the test, but the path is still
    // returned.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

} // namespace

// With room for every line, the reservoir gives each line once, with its number, by the line modes' line rule.
TEST(LineReservoir, TakesEveryLineByTheLineRuleWhenThereIsRoom)
{
    TempFolder folder;
    struct Case
    {
        const char *name;
        std::string bytes;
        bool skipEmpty;
        std::set<std::pair<std::uint64_t, std::string>> lines;
    };
    // A line end after the last line adds no empty line, and a CR alone at the file's end is
    // dropped while one inside a line stays in the text. An empty file is one empty line numbered
    // 1, and skipped empty lines still count toward the numbers of later lines.
    const Case cases[] = {
        {"crlf at end", "a\r\nb\r\n", false, {{1, "a"}, {2, "b"}}},
        {"cr at file end", "a\nb\r", false, {{1, "a"}, {2, "b"}}},
        {"lone cr inside", "a\rb\nc", false, {{1, "a\rb"}, {2, "c"}}},
        {"empty file", "", false, {{1, ""}}},
        {"empty file skipped", "", true, {}},
        {"empty lines kept", "\n\r\nx\n", false, {{1, ""}, {2, ""}, {3, "x"}}},
        {"empty lines skipped, numbers kept", "\n\r\nx\n\ny", true, {{3, "x"}, {5, "y"}}},
    };
    for (const Case &c : cases) {
        std::set<std::pair<std::uint64_t, std::string>> got;
        // Room for 100 lines is more than any case has, so every line is taken; collecting into a
        // set ignores the random order.
        for (LineReservoir::Line &line : sampleLines(folder.write("f.txt", c.bytes), 100, c.skipEmpty))
            got.insert({line.number, line.text.takeText()});
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

// Over files longer than a read buffer the skipping draws land on whole lines: each picked text is the line its
// number names, on both scanning paths (every line counted, and empty lines skipped).
TEST(LineReservoir, PicksWholeLinesWithTheirNumbersAcrossReadBuffers)
{
    TempFolder folder;
    std::string bytes;
    // 200000 lines: every seventh is empty and every third ends in CR LF, so line n reads as line
    // and n unless n is a multiple of 7.
    for (int i = 1; i <= 200000; ++i)
        bytes += (i % 7 == 0 ? std::string() : "line " + std::to_string(i)) + (i % 3 == 0 ? "\r\n" : "\n");
    const std::string path = folder.write("long.txt", bytes);
    for (const bool skipEmpty : {false, true}) {
        std::map<std::string, int> quarters;
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            auto picked = sampleLines(path, 3, skipEmpty, seed);
            ASSERT_EQ(picked.size(), 3u);
            for (LineReservoir::Line &line : picked) {
                // The line numbers that are multiples of 7 are exactly the empty lines.
                const bool empty = line.number % 7 == 0;
                ASSERT_FALSE(skipEmpty && empty);
                EXPECT_EQ(line.text.takeText(), empty ? std::string() : "line " + std::to_string(line.number));
            }
            ++quarters[std::to_string((picked[0].number - 1) / 50000)];
        }
        expectUniform(quarters, 4, 400, skipEmpty ? "skipping empty lines" : "every line");
    }
}

// K picks without replacement: every set of K lines equally likely, and each of them first equally often.
TEST(LineReservoir, EverySetOfKLinesIsEquallyLikelyInRandomOrder)
{
    TempFolder folder;
    const std::string path = folder.write("five.txt", "1\n2\n\n3\n4\n5\n");
    std::map<std::string, int> sets;
    std::map<std::string, int> first;
    const int runs = 3000;
    for (std::uint64_t seed = 1; seed <= runs; ++seed) {
        auto picked = sampleLines(path, 2, true, seed);
        ASSERT_EQ(picked.size(), 2u);
        std::vector<std::string> texts = {picked[0].text.takeText(), picked[1].text.takeText()};
        ++first[texts[0]];
        // The first pick is counted before sorting, and sorting then makes each pair a single key
        // whatever its order.
        std::sort(texts.begin(), texts.end());
        // A line drawn twice would break drawing without replacement.
        ASSERT_NE(texts[0], texts[1]);
        ++sets[texts[0] + "," + texts[1]];
    }
    expectUniform(sets, 10, runs, "pairs of five lines");
    expectUniform(first, 5, runs, "first of the pair");
}

TEST(WordPicker, OnePickDrawsAsThePlainWordModesAndKPicksAreDistinct)
{
    const std::string chunk = "alpha  beta\r\ngamma\n\ndelta ";
    // With one pick, the picker uses the random source just as counting the words and taking the
    // one at a drawn index does, so the plain word modes and the picker agree seed by seed.
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        RandomSource plain = RandomSource::seeded(seed);
        const std::uint64_t words = WordSplitter::countWords(chunk);
        const std::string expected =
            WordSplitter::wordAt(chunk, std::uint64_t(plain.randomNumberLong(0, std::int64_t(words) - 1)));
        RandomSource random = RandomSource::seeded(seed);
        const auto picks = WordPicker::pick(random, chunk, 1, false);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].text, expected) << seed;
    }
    RandomSource random = RandomSource::seeded(9);
    // Asking for ten of the four non-empty words gives all four. lineFeedsBefore counts the LFs
    // before each word, so delta, which follows CR LF, LF and LF, has 3.
    auto all = WordPicker::pick(random, chunk, 10, true);
    std::map<std::string, std::uint64_t> lines;
    for (const WordPicker::Pick &pick : all)
        lines[pick.text] = pick.lineFeedsBefore;
    EXPECT_EQ(lines, (std::map<std::string, std::uint64_t>{{"alpha", 0}, {"beta", 0}, {"gamma", 1}, {"delta", 3}}));
    // The same source is reused, since these two results depend only on the chunk: with skipping
    // there is nothing to pick, and without it there is one empty word.
    EXPECT_TRUE(WordPicker::pick(random, "\r\r", 3, true).empty()) << "nothing left gives nothing";
    EXPECT_EQ(WordPicker::pick(random, "\r\r", 3, false).size(), 1u) << "an empty word, as the plain modes give";

    std::map<std::string, int> sets;
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        RandomSource drawn = RandomSource::seeded(seed);
        // Three pairs over 3000 seeds: 1000 expected for each, sigma about 25.8.
        auto picks = WordPicker::pick(drawn, "a b c", 2, false);
        ASSERT_EQ(picks.size(), 2u);
        std::vector<std::string> texts = {picks[0].text, picks[1].text};
        std::sort(texts.begin(), texts.end());
        ++sets[texts[0] + texts[1]];
    }
    expectUniform(sets, 3, 3000, "pairs of three words");
}

// Compressed files read as the text they hold: the word modes, which read every file as a stream anyway, give
// the very rows of the plain file; the line modes pick from the decompressed lines.
TEST(ExtractionRun, ReadsGzipAndZstdFilesDecompressed)
{
    TempFolder folder;
    std::string bytes;
    // 30000 words drawn from 97 texts, with a line break after every word whose index is a
    // multiple of 5.
    for (int i = 0; i < 30000; ++i)
        bytes += "word" + std::to_string(i % 97) + (i % 5 == 0 ? "\n" : " ");
    const std::string plain = folder.write("text.txt", bytes);
    const std::string oneLine = folder.write("one.txt", "the only line\n");
    for (const std::string tool : {"gzip", "zstd"}) {
        const std::string packed = compressed(plain, tool);
        for (const Mode mode : {Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
            // The same seed on the plain file gives the rows the compressed file must match
            // exactly, so decompression must not change what the picks see.
            RunHarness expected(mode, 5);
            expected.addFiles({plain, oneLine});
            expected.start();
            RunHarness harness(mode, 5);
            harness.addFiles({packed, oneLine});
            harness.start();
            EXPECT_EQ(harness.rows(), expected.rows()) << tool;
            EXPECT_TRUE(harness.reports().empty()) << tool;
        }
        for (const Mode mode : {Mode::LineFromEachFile, Mode::LineFromAllFiles}) {
            RunHarness harness(mode, 5);
            // A one-line file leaves a single possible pick, so the row is known whatever the
            // seed.
            harness.addFiles({compressed(oneLine, tool)});
            harness.start();
            EXPECT_EQ(harness.rows(), std::vector<std::string>{"the only line"}) << tool;
        }
    }
}

TEST(ExtractionRun, ReportsCompressedDataThatIsCutShortOrDamaged)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    const std::string packed = compressed(folder.write("text.txt", bytes), "gzip");
    // gz holds the whole compressed file; the cut copy is written before any byte is changed.
    std::string gz = TempFolder::read(packed);
    const std::string cut = folder.write("cut.gz", gz.substr(0, gz.size() / 2));
    // XOR with 0x55 on two bytes at the middle corrupts the data but keeps the full length, which
    // the run must tell apart from a file cut short.
    gz[gz.size() / 2] = char(gz[gz.size() / 2] ^ 0x55);
    gz[gz.size() / 2 + 1] = char(gz[gz.size() / 2 + 1] ^ 0x55);
    const std::string damaged = folder.write("damaged.gz", gz);
    for (const auto &[path, description] :
         {std::pair{cut, "Path/File access error: the compressed data ends early: " + cut},
          std::pair{damaged, "Path/File access error: the compressed data is damaged: " + damaged}}) {
        RunHarness harness(Mode::LineFromEachFile);
        harness.addFiles({path});
        harness.start();
        EXPECT_TRUE(harness.rows().empty());
        // Each bad file gives no rows and exactly one report, worded as below.
        ASSERT_EQ(harness.reports().size(), 1u);
        EXPECT_EQ(harness.reports()[0].description, description);
    }
}

// Streams are read once, as they come, in every mode; the window's run (the default) refuses them.
TEST(ExtractionRun, ReadsAFifoOnceInEveryModeWhenStreamsAreAccepted)
{
    TempFolder folder;
    const std::string fifo = folder.file("pipe");
    // 0600 lets only the owner read and write the pipe.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Mode mode :
         {Mode::LineFromEachFile, Mode::LineFromAllFiles, Mode::WordFromEachFile, Mode::WordFromAllFiles}) {
        RunHarness harness(mode);
        PickOptions options;
        options.acceptStreams = true;
        harness.options.acceptStreams = options.acceptStreams;
        harness.addFiles({fifo});
        // Opening a FIFO for writing blocks until a reader opens it, so the write runs on its own
        // thread while the run reads.
        std::thread writer([&] { folder.write("pipe", "streamed"); });
        harness.start();
        // Joined only after start returns, since the writer cannot finish until the run has opened
        // the pipe.
        writer.join();
        // The streamed text has no final line break and still comes out as the one row in every
        // mode.
        EXPECT_EQ(harness.rows(), std::vector<std::string>{"streamed"}) << int(mode);
        EXPECT_TRUE(harness.reports().empty());
    }
    // No writer is started here, so the default run must report the pipe without reading from it.
    RunHarness window(Mode::LineFromEachFile);
    window.addFiles({fifo});
    window.start();
    ASSERT_EQ(window.reports().size(), 1u);
    EXPECT_EQ(window.reports()[0].description, "Path/File access error: a named pipe, not a text file: " + fifo);
}
