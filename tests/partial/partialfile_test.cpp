/*
 * Checks that PartialFile::read returns every partial in a file that holds several written back to
 * back. It also checks that a cut, foreign or missing file throws one Failure whose description
 * begins with the name the caller passed, or with "File not found" and the path.
 */
#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "partial/partialfile.h"
#include "partial/partialtext.h"

#include <gtest/gtest.h>

namespace {

// Builds the smallest partial: one kept line with the given text, out of one line seen, covering
// one named part.
PartialSample partialOf(const std::string &cover, const std::string &text)
{
    PartialSample sample;
    sample.count = 1;
    sample.covers = {cover};
    sample.seen = 1;
    sample.lines.emplace_back();
    sample.lines.back().text = text;
    return sample;
}

} // namespace

// A file holds one partial or several concatenated; what cannot be read, or is no partial whole, is one Failure
// naming the file as the merge names it.
TEST(PartialFileTest, ReadsConcatenatedPartialsAndRefusesDamageNamingTheFile)
{
    TempFolder folder;
    const std::string two =
        PartialText::write(partialOf("partition 0", "alpha")) + PartialText::write(partialOf("partition 1", "beta"));
    const std::vector<PartialSample> read = PartialFile::read(folder.write("two.partial", two), "two.partial");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].covers, std::vector<std::string>{"partition 0"});
    EXPECT_EQ(read[1].lines[0].text, "beta");

    const struct
    {
        std::string path;
        std::string description;
    } cases[] = {
        {folder.write("cut.partial", two.substr(0, two.size() - 5)), "cut.partial: the text ends inside a line"},
        {folder.write("text.txt", "hello\n"), "text.txt: this is not a kestrand partial"},
        {folder.file("missing.partial"), "File not found: " + folder.file("missing.partial")},
    };
    for (const auto &c : cases) {
        // The file name after the last slash is the name the description is expected to start
        // with.
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        try {
            PartialFile::read(c.path, name);
            ADD_FAILURE() << "read: " << c.path;
        } catch (const Failure &failure) {
            // rfind with position 0 matches only at the start, so this checks a prefix rather than
            // any occurrence.
            EXPECT_EQ(failure.description().rfind(c.description, 0), 0u) << failure.description();
        }
    }
}
