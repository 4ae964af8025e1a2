#include "fakes/tempfolder.h"
#include "support/outputlines.h"
#include "support/pickprocess.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using Outcome = PickProcess::Outcome;

// The ways a file the program wrote comes back damaged: cut short, one bit changed in its middle, a format
// version the program never wrote, and a checksum that does not match (each kind ends with its checksum's hex digits
// and a line feed).
struct Damage
{
    const char *name;
    std::function<std::string(std::string)> apply;
};

std::string otherVersion(std::string text)
{
    // The first line names the format and its version, the first token "1".
    const std::size_t end = text.find('\n');
    std::size_t at = 0;
    while (at < end) {
        const std::size_t space = std::min(text.find(' ', at), end);
        if (text.compare(at, space - at, "1") == 0) {
            text[at] = '7';
            return text;
        }
        at = space + 1;
    }
    ADD_FAILURE() << "no version on the first line";
    return text;
}

const Damage Damages[] = {
    {"truncated", [](std::string text) { return text.substr(0, text.size() / 2); }},
    {"flipped", [](std::string text) { return text[text.size() / 2] ^= 0x04, text; }},
    {"other version", otherVersion},
    {"wrong checksum", [](std::string text) { return text[text.size() - 2] ^= 0x01, text; }},
};

// The lines of a run's standard error.
// Text that compresses poorly, so that a gzip file of it is large enough to be given access points.
std::string poorlyCompressing(std::size_t size)
{
    std::string text;
    std::uint64_t state = 11;
    while (text.size() < size) {
        for (int i = 0; i < 60; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            text += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/"[state >> 58];
        }
        text += '\n';
    }
    return text;
}

class DamagedFileTest : public testing::Test
{
protected:
    Outcome pick(std::vector<std::string> arguments)
    {
        return PickProcess::run(arguments,
                                {.folder = folder.path(), .environment = {"XDG_CACHE_HOME=" + folder.file("cache")}});
    }

    // The file of the cache folder whose name starts with prefix and whose text starts with format.
    std::string savedFile(const std::string &prefix, const std::string &format)
    {
        const std::string cache = folder.file("cache/kestrand");
        if (std::filesystem::exists(cache))
            for (const auto &entry : std::filesystem::directory_iterator(cache))
                if (entry.path().filename().string().rfind(prefix, 0) == 0 &&
                    TempFolder::read(entry.path().string()).rfind(format, 0) == 0)
                    return entry.path().string();
        return {};
    }

    TempFolder folder;
};

} // namespace

// A saved line index, line counts or gzip access points that come back damaged are not trusted: the rows are those
// of a run that uses none, one message names the damaged file (so the run ends with 1, as a run that reported
// something does), and the damaged file does not stay.
TEST_F(DamagedFileTest, ADamagedSavedFileIsReplacedAndTheRowsAreThoseOfARunWithoutIt)
{
    folder.write("a.txt", "alpha\nbeta\n\ngamma\r\ndelta");
    folder.write("b.txt", "one\ntwo\nthree\n");
    std::string large;
    for (int n = 0; large.size() < 64 * 1024 * 1024 + 4096; ++n)
        large += "line " + std::to_string(n) + std::string(std::size_t(n % 41), '.') + "\n";
    folder.write("large.txt", large);
    folder.write("text.txt", poorlyCompressing(8 * 1024 * 1024));
    ASSERT_EQ(PickProcess::runShell("gzip -k text.txt", {.folder = folder.path()}).exitCode, 0);

    const struct
    {
        const char *kind;
        std::vector<std::string> arguments;
        const char *prefix;
        const char *format;
    } kinds[] = {
        {"line index", {"-s", "4", "-n", "3", "large.txt"}, "index-", "kestrand line index"},
        {"line counts", {"-m", "line-all", "-s", "3", "a.txt", "b.txt"}, "line-counts", "kestrand line"},
        {"gzip access points", {"-s", "5", "-n", "2", "--with-source", "text.txt.gz"}, "gzip-", "kestrand gzip index"},
    };
    for (const auto &kind : kinds) {
        std::vector<std::string> unused = kind.arguments;
        unused.push_back("--no-index");
        const Outcome without = pick(unused);
        ASSERT_EQ(without.exitCode, 0) << without.err;
        // Access points are saved on a file's second run.
        std::string saved;
        for (int run = 0; run < 2 && saved.empty(); ++run) {
            ASSERT_EQ(pick(kind.arguments).exitCode, 0) << kind.kind;
            saved = savedFile(kind.prefix, kind.format);
        }
        ASSERT_FALSE(saved.empty()) << kind.kind << " was saved";
        const std::string intact = TempFolder::read(saved);
        for (const Damage &damage : Damages) {
            SCOPED_TRACE(std::string(kind.kind) + ", " + damage.name);
            const std::string damaged = damage.apply(intact);
            folder.write(std::filesystem::relative(saved, folder.path()).string(), damaged);
            const Outcome outcome = pick(kind.arguments);
            EXPECT_EQ(outcome.signal, 0);
            EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
            const std::vector<std::string> messages = outputLines(outcome.err);
            ASSERT_EQ(messages.size(), 1u) << outcome.err;
            EXPECT_NE(messages[0].find(saved), std::string::npos) << messages[0];
            EXPECT_TRUE(outcome.out == without.out) << "the rows of a run without saved files";
            EXPECT_TRUE(TempFolder::read(saved) != damaged) << "the damaged file is replaced";
        }
    }
}

// A damaged partial fails its merge: nothing is drawn from it, and the one message names it.
TEST_F(DamagedFileTest, ADamagedPartialFailsItsMergeWithOneMessageNamingIt)
{
    folder.write("a.txt", "alpha\nbeta\ngamma\ndelta\nepsilon\n");
    for (const std::string part : {"0", "1"}) {
        const Outcome made =
            pick({"-m", "line-all", "--partial", "-n", "3", "-s", "9", "--split", part + "/2", "a.txt"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        folder.write("part" + part, made.out);
    }
    const std::string intact = TempFolder::read(folder.file("part1"));
    for (const Damage &damage : Damages) {
        SCOPED_TRACE(damage.name);
        folder.write("damaged", damage.apply(intact));
        const Outcome outcome = pick({"--merge", "part0", "damaged"});
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        const std::vector<std::string> messages = outputLines(outcome.err);
        ASSERT_EQ(messages.size(), 1u) << outcome.err;
        EXPECT_NE(messages[0].find("damaged"), std::string::npos) << messages[0];
    }
}
