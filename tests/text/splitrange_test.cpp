#include "fakes/tempfolder.h"
#include "input/inputfile.h"
#include "text/linetaker.h"
#include "text/rangelinereader.h"
#include "text/splitrange.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The line rule of the line modes, written plainly: what every split must give back.
std::vector<std::string> linesOf(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t feed = bytes.find('\n', at);
        std::string line = bytes.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (feed == std::string::npos)
            break;
        at = feed + 1;
    }
    if (bytes.empty())
        lines.emplace_back();
    return lines;
}

// Takes lines by a fixed pattern of gaps, so the reader's jumps over passed lines are exercised.
class PatternSampler : public LineTaker
{
public:
    explicit PatternSampler(std::vector<std::uint64_t> gaps) : m_gaps(std::move(gaps)) { m_toPass = m_gaps[0]; }
    std::uint64_t linesToPass() const override { return m_toPass; }
    void pass(std::uint64_t lines) override
    {
        m_seen += lines;
        m_toPass -= lines;
    }
    void take(std::string &&text, std::uint64_t place) override
    {
        taken.push_back({m_seen++, text, place});
        m_toPass = m_gaps[++m_next % m_gaps.size()];
    }
    struct Taken
    {
        std::uint64_t index; // among the lines taking part in the range
        std::string text;
        std::uint64_t place;
    };
    std::vector<Taken> taken;
    std::uint64_t seen() const { return m_seen; }

private:
    std::vector<std::uint64_t> m_gaps;
    std::size_t m_next = 0;
    std::uint64_t m_toPass = 0;
    std::uint64_t m_seen = 0;
};

const std::vector<std::string> EdgeFiles = {
    "one\r\ntwo\r\n\r\nthree\r\n",                                  // CR LF throughout
    "no final line feed\nlast",                                     // no final LF
    "",                                                             // empty: one empty line
    std::string(300, 'x') + "\n" + std::string(5, 'y') + "\nshort", // a line longer than most ranges
    "\n\n\n",                                                       // empty lines only
    "ends in CR\r",                                                 // a CR at the very end
    "",                                                             // another empty file, at the end
};

} // namespace

// Every line of every file is read by exactly one of N ranges, N = 1..16, at the place it has in its file, with
// and without jumps over passed lines and with empty lines skipped.
TEST(SplitRangeTest, TheRangesHoldEveryLineExactlyOnceForEveryNumberOfRanges)
{
    TempFolder folder;
    std::vector<std::string> paths;
    std::vector<std::uint64_t> sizes;
    for (std::size_t i = 0; i < EdgeFiles.size(); ++i) {
        paths.push_back(folder.write("f" + std::to_string(i), EdgeFiles[i]));
        sizes.push_back(EdgeFiles[i].size());
    }
    for (const bool skipEmpty : {false, true}) {
        for (const std::vector<std::uint64_t> &gaps : {std::vector<std::uint64_t>{0}, {2, 0, 1, 5}}) {
            for (std::uint64_t parts = 1; parts <= 16; ++parts) {
                // file -> place -> how often it was taken
                std::vector<std::map<std::uint64_t, int>> takenAt(paths.size());
                std::vector<std::uint64_t> lineCounts(paths.size());
                for (std::uint64_t part = 0; part < parts; ++part) {
                    const SplitRange range(part, parts, sizes);
                    for (std::size_t f = 0; f < paths.size(); ++f) {
                        const auto bytes = range.bytesOf(f);
                        if (!bytes)
                            continue;
                        InputFile file(paths[f]);
                        PatternSampler sampler(gaps);
                        RangeLineReader reader(skipEmpty, false);
                        const RangeLineReader::Outcome outcome = reader.read(file, *bytes, sampler);
                        // The places of a range count on from the lines of the ranges before it.
                        const std::uint64_t before = lineCounts[f];
                        lineCounts[f] += outcome.lines;
                        const std::vector<std::string> expected = linesOf(EdgeFiles[f]);
                        for (const auto &taken : sampler.taken) {
                            ASSERT_LT(before + taken.place, expected.size());
                            EXPECT_EQ(taken.text, expected[before + taken.place]);
                            ++takenAt[f][before + taken.place];
                        }
                    }
                }
                for (std::size_t f = 0; f < paths.size(); ++f) {
                    const std::vector<std::string> expected = linesOf(EdgeFiles[f]);
                    EXPECT_EQ(lineCounts[f], expected.size()) << "file " << f << ", " << parts << " ranges";
                    for (const auto &[place, times] : takenAt[f])
                        EXPECT_EQ(times, 1) << "file " << f << " line " << place << ", " << parts << " ranges";
                    const auto taking = std::count_if(expected.begin(), expected.end(), [&](const std::string &line) {
                        return !skipEmpty || !line.empty();
                    });
                    if (gaps.size() == 1) {
                        EXPECT_EQ(std::ptrdiff_t(takenAt[f].size()), taking)
                            << "file " << f << ", " << parts << " ranges";
                    }
                }
            }
        }
    }
}
