#include "support/referenceextraction.h"
#include "support/runharness.h"
#include "fakes/tempfolder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace {

// A listed input: bytes to write, or a path that cannot be read.
struct Input
{
    enum Kind { Text, Missing, Folder } kind = Text;
    std::string bytes;
};

struct EngineCase
{
    const char *name;
    std::vector<Input> inputs;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const EngineCase &c, std::ostream *os)
{
    *os << c.name;
}

Input text(std::string bytes)
{
    return {Input::Text, std::move(bytes)};
}

// Words of varying length, lines of varying length and the given line end, so chunk and buffer borders fall
// inside words, inside line ends and between them.
std::string generated(std::size_t size, const std::string &lineEnd, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes;
    while (bytes.size() < size) {
        const int words = int(generator() % 12);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                bytes += generator() % 9 == 0 ? "  " : " ";
            bytes += std::string(1 + generator() % 10, char('a' + generator() % 26));
        }
        bytes += lineEnd;
    }
    bytes.resize(size);
    return bytes;
}

std::string caseName(const testing::TestParamInfo<EngineCase> &info)
{
    return info.param.name;
}

class StreamingEngine : public testing::TestWithParam<EngineCase>
{
};

const ExtractMode allModes[] = {ExtractMode::LineFromEachFile, ExtractMode::LineFromAllFiles,
                                ExtractMode::WordFromEachFile, ExtractMode::WordFromAllFiles};

} // namespace

// The streaming engine gives, for the same draws, exactly the rows of the held-in-memory algorithm.
TEST_P(StreamingEngine, GivesTheRowsOfTheHeldInMemoryAlgorithm)
{
    TempFolder folder;
    std::vector<std::string> paths;
    int unreadable = 0;
    std::size_t totalSize = 0;
    for (std::size_t i = 0; i < GetParam().inputs.size(); ++i) {
        const Input &input = GetParam().inputs[i];
        const std::string name = "f" + std::to_string(i) + ".txt";
        if (input.kind == Input::Text)
            paths.push_back(folder.write(name, input.bytes));
        else
            paths.push_back(input.kind == Input::Missing ? folder.file(name) : folder.makeFolder(name));
        unreadable += input.kind != Input::Text;
        totalSize += input.bytes.size();
    }
    // Enough seeds for the draws to land in different lines, chunks and read buffers; fewer for big inputs.
    const std::uint64_t seeds = totalSize > 200'000 ? 4 : 12;
    for (const ExtractMode mode : allModes) {
        for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
            RandomSource referenceRandom = RandomSource::seeded(seed);
            const ReferenceExtraction::Outcome expected = ReferenceExtraction::run(mode, paths, referenceRandom);
            RunHarness harness(mode, seed);
            harness.addFiles(paths);
            harness.start();
            ASSERT_EQ(harness.rows(), expected.rows) << "mode " << int(mode) << " seed " << seed;
            ASSERT_EQ(int(harness.reports().size()), unreadable) << "one report per unreadable file";
            ASSERT_EQ(expected.failedReads, unreadable);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StreamingEngine,
    testing::Values(
        EngineCase{"LfLines", {text("one two\nthree\nfour five six\n")}},
        EngineCase{"CrlfLines", {text("one two\r\nthree\r\nfour five six\r\n")}},
        EngineCase{"LoneCarriageReturns", {text("a\rb c\rd\ne\r")}},
        EngineCase{"NoFinalLineBreak", {text("first line\nlast line")}},
        EngineCase{"EmptyFiles", {text(""), text("x y"), text("")}},
        EngineCase{"OnlyLineEnds", {text("\n\n\r\n"), text("\r\r")}},
        EngineCase{"UnreadableFirstMiddleAndLast",
                   {{Input::Missing, {}}, text("a b\nc"), {Input::Folder, {}}, text("d\ne f"), {Input::Missing, {}}}},
        EngineCase{"NothingReadable", {{Input::Missing, {}}, {Input::Folder, {}}}},
        EngineCase{"ChunkBorder65535", {text(generated(65535, "\n", 1))}},
        EngineCase{"ChunkBorder65536", {text(generated(65536, "\r\n", 2))}},
        EngineCase{"ChunkBorder65537", {text(generated(65537, "\n", 3))}},
        EngineCase{"WordStraddlingTheBorder", {text(std::string(65530, 'x') + " straddling words here")}},
        EngineCase{"CrlfSplitByTheBorder", {text(std::string(65535, 'a') + "\r\nb c")}},
        EngineCase{"ManyReadBuffers", {text(generated(700'000, "\n", 4)), text(generated(300'000, "\r\n", 5))}},
        EngineCase{"LineLongerThanAReadBuffer",
                   {text("short\n" + std::string(600'000, 'L') + "\r\nend\n" + std::string(300'000, 'M'))}},
        EngineCase{"ChunksWithoutWords", {text(std::string(65536, '\r') + "x")}}),
    caseName);
