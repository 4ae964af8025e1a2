#include "input/fileidentity.h"
#include "input/inputfile.h"
#include "fakes/tempfolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct TextCase
{
    const char *name;
    std::string text;
    std::string_view rest; // what take() leaves of text when it starts with an identity; empty when it does not
};

} // namespace

// Every saved file writes an identity in text()'s form and reads it back; what is not one is never taken for one
// (a saved count or index is then ignored, never applied to another version of a file).
TEST(FileIdentity, ReadsBackItsTextAndNothingElse)
{
    FileIdentity identity;
    identity.device = UINT64_MAX;
    identity.inode = 42;
    identity.size = 1ULL << 40;
    identity.modifiedSeconds = -5;
    identity.modifiedNanoseconds = 999999999;
    identity.changedSeconds = 1700000000;
    identity.changedNanoseconds = 7;
    const std::string text = identity.text();
    EXPECT_EQ(text, "18446744073709551615 42 1099511627776 -5 999999999 1700000000 7");
    EXPECT_EQ(FileIdentity::parse(text), identity);

    const TextCase cases[] = {
        {"followed by more", text + " 12 1 -", " 12 1 -"},
        {"nanoseconds of a whole second", "1 2 3 4 1000000000 6 7", ""},
        {"negative nanoseconds", "1 2 3 4 5 6 -7", ""},
        {"a number short", "1 2 3 4 5 6", ""},
        {"two spaces", "1 2 3  4 5 6 7", ""},
        {"a letter", "1 2 3 4 5 6 x", ""},
        {"empty", "", ""},
    };
    for (const TextCase &c : cases) {
        EXPECT_FALSE(FileIdentity::parse(c.text)) << c.name;
        std::string_view rest = c.text;
        const std::optional<FileIdentity> taken = FileIdentity::take(rest);
        if (c.rest.empty()) {
            EXPECT_FALSE(taken) << c.name;
            EXPECT_EQ(rest, c.text) << c.name << ": text left as it was";
        } else {
            EXPECT_EQ(taken, identity) << c.name;
            EXPECT_EQ(rest, c.rest) << c.name;
        }
    }
}

// The identity is taken once, when the file is opened; whether the file is still that version is asked of the
// file itself.
TEST(FileIdentity, OpenFileIsDescribedUntilItChanges)
{
    TempFolder temp;
    const std::string path = temp.write("lines.txt", "one\ntwo\n");
    InputFile file(path);
    EXPECT_EQ(file.identity(), FileIdentity::ofPath(path));
    EXPECT_EQ(file.identity().size, 8u);
    EXPECT_TRUE(file.unchanged());

    std::ofstream(path, std::ios::app) << "three\n";
    EXPECT_FALSE(file.unchanged());
    EXPECT_EQ(file.identity().size, 8u) << "as it was opened";
    EXPECT_TRUE(file.holdsAtLeast(file.identity(), 8));

    // Replaced under its name: the open file is still the old one, the name another's.
    const std::string other = temp.write("other.txt", "one\ntwo\n");
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_FALSE(FileIdentity::ofPath(path)->sameFile(file.identity()));
    EXPECT_TRUE(FileIdentity::ofPath(temp.path()) == std::nullopt) << "a folder has no identity of a text";
}
