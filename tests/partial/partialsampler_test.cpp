#include "core/errorreport.h"
#include "core/failure.h"
#include "draw/randomsource.h"
#include "fakes/tempfolder.h"
#include "filelist/filelist.h"
#include "partial/partiallinesink.h"
#include "partial/partialmerger.h"
#include "partial/partialoptions.h"
#include "partial/partialtext.h"
#include "partial/partialtextwriter.h"
#include "run/extractionrun.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace {

class RecordedReports : public ErrorReport
{
public:
    void reportError(const std::string &, int, const std::string &description) override
    {
        descriptions.push_back(description);
    }
    std::vector<std::string> descriptions;
};

// One partition's draw through the run, over the listed paths.
struct PartitionRun
{
    explicit PartitionRun(const std::vector<std::string> &paths, std::uint64_t seed = 7)
        : random(RandomSource::seeded(seed))
    {
        for (const std::string &path : paths)
            files.append(path);
    }
    PartialOutcome draw(const PartialOptions &options, PartialLineSink *lines = nullptr)
    {
        return run.drawPartial(files, options, random, {}, lines);
    }

    RecordedReports report;
    ExtractionRun run{report, "in the partial draw "};
    FileList files;
    RandomSource random;
};

PartialOptions splitOptions(std::uint64_t part, std::uint64_t parts)
{
    PartialOptions options;
    options.splitPart = part;
    options.splitParts = parts;
    options.count = 1000;
    options.withSource = true;
    return options;
}

// The stored form of a partial written as the draw gives up its lines, as kestrand-pick --partial writes it.
class WrittenPartial : public PartialLineSink
{
public:
    bool begin(const PartialSample &sample, const RunOutcome &) override
    {
        writer.begin(sample);
        return true;
    }
    void take(PartialSample::Line &line) override { writer.line(line); }

    std::string text;
    PartialTextWriter writer{[this](std::string_view bytes) { text.append(bytes); }};
};

using SourcedLine = std::tuple<std::string, std::uint64_t, std::string>; // path, number, text

} // namespace

// Every line of every file is kept by exactly one of N ranges, N = 1..12, with its own number: counted at once for
// rows written straight from a range, or worked out by a merge of all the ranges' partials.
TEST(PartialSamplerTest, EveryRangeOfASplitKeepsItsLinesWithTheirNumbers)
{
    TempFolder folder;
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"crlf.txt", "one\r\ntwo\r\n\r\nthree\r\n"},
        {"nofinal.txt", "no final line feed\nlast"},
        {"empty.txt", ""},
        {"long.txt", std::string(300, 'x') + "\n" + std::string(5, 'y') + "\nshort"},
        {"feeds.txt", "\n\n\n"},
        {"cr.txt", "ends in CR\r"},
        {"end.txt", ""},
    };
    std::vector<std::string> paths;
    for (const auto &[name, bytes] : contents)
        paths.push_back(folder.write(name, bytes));
    const std::multiset<SourcedLine> expected = {
        {paths[0], 1, "one"},
        {paths[0], 2, "two"},
        {paths[0], 3, ""},
        {paths[0], 4, "three"},
        {paths[1], 1, "no final line feed"},
        {paths[1], 2, "last"},
        {paths[2], 1, ""},
        {paths[3], 1, std::string(300, 'x')},
        {paths[3], 2, "yyyyy"},
        {paths[3], 3, "short"},
        {paths[4], 1, ""},
        {paths[4], 2, ""},
        {paths[4], 3, ""},
        {paths[5], 1, "ends in CR"},
        {paths[6], 1, ""},
    };
    for (std::uint64_t parts = 1; parts <= 12; ++parts) {
        std::multiset<SourcedLine> straight;
        PartialMerger merger;
        for (std::uint64_t part = 0; part < parts; ++part) {
            PartialOptions options = splitOptions(part, parts);
            options.numberLines = true;
            const PartialOutcome rows = PartitionRun(paths).draw(options);
            ASSERT_TRUE(rows.sample) << part << "/" << parts;
            EXPECT_EQ(rows.sample->splitBytes, 368u);
            for (const PartialSample::Line &line : rows.sample->lines)
                straight.insert({line.path, line.number, line.text});
            options.numberLines = false;
            PartialOutcome partial = PartitionRun(paths).draw(options);
            ASSERT_TRUE(partial.sample);
            ASSERT_EQ(merger.add(std::move(*partial.sample), std::to_string(part)), std::nullopt);
        }
        EXPECT_EQ(straight, expected) << parts << " ranges";
        std::multiset<SourcedLine> merged;
        for (const PartialSample::Line &line : merger.merged(1000).lines)
            merged.insert({line.path, line.number, line.text});
        EXPECT_EQ(merged, expected) << parts << " ranges, merged";
    }
}

// Files a split cannot cut refuse the run, naming the first of them, before any file is read.
TEST(PartialSamplerTest, FilesASplitCannotCutRefuseTheRunBeforeAnythingIsRead)
{
    TempFolder folder;
    const std::string plain = folder.write("plain.txt", "alpha\nbeta\n");
    const std::string gzip = folder.write("text.gz", std::string("\x1f\x8b\x08\x00", 4) + "rest");
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string subfolder = folder.makeFolder("sub");
    const struct
    {
        std::string path;
        SplitInputs::Refusal::Why why;
    } cases[] = {
        {"-", SplitInputs::Refusal::StandardInput},
        {gzip, SplitInputs::Refusal::Compressed},
        {fifo, SplitInputs::Refusal::NotPlain},
        {subfolder, SplitInputs::Refusal::NotPlain},
    };
    for (const auto &c : cases) {
        PartitionRun partition({plain, c.path, plain});
        const PartialOutcome outcome = partition.draw(splitOptions(0, 2));
        EXPECT_EQ(outcome.refusal, (SplitInputs::Refusal{c.why, c.path}));
        EXPECT_EQ(outcome.run.filesRead, 0) << c.path;
        EXPECT_FALSE(outcome.sample) << c.path;
        EXPECT_TRUE(partition.report.descriptions.empty()) << c.path;
    }
    // Without a split the same files are read as they come.
    PartialOptions whole;
    whole.count = 10;
    const PartialOutcome outcome = PartitionRun({plain, gzip}).draw(whole);
    EXPECT_FALSE(outcome.refusal);
    EXPECT_EQ(outcome.run.filesRead, 1);
}

// A file that cannot be opened counts as empty in every range and is reported once; the ranges are cut from the
// others, and a range opens only the files it owns lines of.
TEST(PartialSamplerTest, AnUnreadableFileCountsAsEmptyAndIsReportedOnce)
{
    TempFolder folder;
    const std::string missing = folder.file("missing.txt");
    const std::string first = folder.write("first.txt", "1\n2\n3\n4\n");
    const std::string second = folder.write("second.txt", "5\n6\n7\n8\n");
    std::multiset<std::string> kept;
    for (std::uint64_t part = 0; part < 2; ++part) {
        PartitionRun partition({missing, first, second});
        const PartialOutcome outcome = partition.draw(splitOptions(part, 2));
        ASSERT_TRUE(outcome.sample);
        ASSERT_EQ(partition.report.descriptions.size(), 1u) << part;
        EXPECT_NE(partition.report.descriptions[0].find(missing), std::string::npos);
        EXPECT_EQ(outcome.run.filesRead, 1) << part;
        EXPECT_EQ(outcome.sample->splitBytes, 16u);
        EXPECT_EQ(outcome.sample->splitFiles, 3u);
        for (const PartialSample::Line &line : outcome.sample->lines)
            kept.insert(line.text);
    }
    EXPECT_EQ(kept, (std::multiset<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// A partial names what it covers so that a merge catches it twice, draws the same for the same seed, keeps the
// first header and reports one that differs, its file's lines taking part.
TEST(PartialSamplerTest, APartialNamesItsPartitionAndKeepsTheFirstHeader)
{
    TempFolder folder;
    const std::string a = folder.write("a.csv", "name,value\na,1\nb,2\n");
    const std::string b = folder.write("b.csv", "other,header\nc,3\n");
    PartialOptions options;
    options.count = 2;
    options.header = true;
    PartitionRun partition({a, b});
    const PartialOutcome drawn = partition.draw(options);
    ASSERT_TRUE(drawn.sample);
    EXPECT_EQ(drawn.sample->headerText, "name,value");
    EXPECT_EQ(drawn.sample->seen, 3u);
    EXPECT_EQ(partition.report.descriptions, std::vector<std::string>{b + ": header differs from " + a + "'s"});
    ASSERT_EQ(drawn.sample->covers.size(), 1u);
    EXPECT_EQ(drawn.sample->covers[0].rfind("run ", 0), 0u);
    EXPECT_NE(PartitionRun({a, b}).draw(options).sample->covers, drawn.sample->covers);

    options.partition = 7;
    const PartialOutcome named = PartitionRun({a, b}, 3).draw(options);
    EXPECT_EQ(named.sample->covers, std::vector<std::string>{"partition 7"});
    std::vector<std::string> texts;
    for (const PartialSample::Line &line : named.sample->lines)
        texts.push_back(line.text);
    const PartialOutcome repeated = PartitionRun({a, b}, 3).draw(options);
    std::vector<std::string> again;
    for (const PartialSample::Line &line : repeated.sample->lines)
        again.push_back(line.text);
    EXPECT_EQ(texts, again);
    EXPECT_EQ(PartitionRun({a, b}).draw(splitOptions(1, 4)).sample->covers, std::vector<std::string>{"split 1"});
}

// A grouped draw of 200,000 groups whose kept lines spilled, written line by line as they are taken, is the very
// partial the draw held whole writes, and merges to the same rows.
TEST(PartialSamplerTest, AGroupedPartialWrittenAsItIsTakenIsThePartialHeldWhole)
{
    TempFolder folder;
    constexpr std::uint64_t Groups = 200000;
    std::string table;
    for (std::uint64_t i = 0; i < 3 * Groups; ++i)
        table.append("g").append(std::to_string(i * 7919 % Groups)).append("\t").append(std::to_string(i)).append("\n");
    const std::string path = folder.write("groups.tsv", table);
    PartialOptions options;
    options.partition = 1;
    options.count = 2;
    options.withSource = true;
    options.field.kind = FieldPick::Kind::GroupBy;
    options.field.number = 1;
    options.lineKeySeed = 5;

    PartitionRun held({path});
    const PartialOutcome whole = held.draw(options);
    ASSERT_TRUE(whole.sample) << testing::PrintToString(held.report.descriptions);
    ASSERT_EQ(whole.sample->lines.size(), 2 * Groups);

    options.groupMemoryLimit = 64 * 1024;
    PartitionRun streamed({path});
    WrittenPartial written;
    const PartialOutcome taken = streamed.draw(options, &written);
    ASSERT_TRUE(taken.sample) << testing::PrintToString(streamed.report.descriptions);
    EXPECT_TRUE(taken.sample->lines.empty());
    written.writer.end();
    ASSERT_EQ(written.text, PartialText::write(*whole.sample));

    PartialMerger fromHeld;
    PartialMerger fromWritten;
    ASSERT_FALSE(fromHeld.add(*whole.sample, "held"));
    ASSERT_FALSE(fromWritten.add(PartialText::read(written.text).front(), "written"));
    const PartialSample heldRows = fromHeld.merged(2);
    const PartialSample writtenRows = fromWritten.merged(2);
    ASSERT_EQ(writtenRows.lines.size(), 2 * Groups);
    for (std::size_t i = 0; i < heldRows.lines.size(); ++i) {
        const PartialSample::Line &a = heldRows.lines[i];
        const PartialSample::Line &b = writtenRows.lines[i];
        ASSERT_EQ(std::tie(a.key, a.value, a.text, a.number), std::tie(b.key, b.value, b.text, b.number)) << i;
    }
}
