/*
 * Tests the sample-file feature against fake services and a temporary program folder. Building the
 * catalogue stores the paths of the files directly in the Samples folder, joined by '|' and
 * scrambled with Key, in the "Snapshot" setting. Loading reads the catalogue back, appends each
 * listed file that the list does not already hold, and asks through a Yes/No message whether to
 * open the Samples folder. A failure during loading is reported with the context text given to
 * SampleFiles.
 */
#include "core/failure.h"
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "filelist/filelist.h"
#include "filelist/samplefiles.h"
#include "filelist/textscrambler.h"
#include "platform/messageboxerrorreport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// The scrambling key; storedCatalogue can read the setting only if this matches the key
// SampleFiles scrambles with.
const std::string Key = "mardoven";

class SampleFilesTest : public ::testing::Test
{
protected:
    SampleFilesTest() { fakes.services.programFolder = temp.makeFolder("program"); }

    std::string samplePath(const std::string &name) const { return fakes.services.programFolder + "/Samples/" + name; }
    // Undoes both layers of storage in order: fromStoredText on the setting's value first, then
    // unscrambling with Key.
    std::string storedCatalogue() const
    {
        return TextScrambler::unscrambleText(SampleFiles::fromStoredText(fakes.settings.value("Snapshot")), Key);
    }

    TempFolder temp;
    FakeServices fakes;
    MessageBoxErrorReport report{fakes.messages};
    FileList files;
    // The last argument is the context that failure reports quote; AFailedLoadIsReportedOnLine100
    // looks for it in the report text.
    SampleFiles samples{fakes.services, report, files, "in Kestrand2021/08/31.Form1.PushButton11_Click "};
};
} // namespace

TEST_F(SampleFilesTest, CataloguesTheSampleFilesScrambled)
{
    temp.write("program/Samples/a.txt", "a");
    temp.write("program/Samples/b.txt", "b");
    temp.write("program/Samples/c", "c");
    temp.makeFolder("program/Samples/folder");
    samples.buildSampleCatalogue();

    // Scrambled and plain texts have the same length, so scrambling replaces each byte with one
    // byte.
    const std::string stored = SampleFiles::fromStoredText(fakes.settings.value("Snapshot"));
    const std::string plain = storedCatalogue();
    EXPECT_EQ(stored.size(), plain.size());
    // Three files give two separators; the subfolder is not catalogued.
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '|'), 2);
    std::vector<std::string> parts;
    // Splits on '|'. When find returns npos, substr takes the rest of the text, so the last path
    // is kept too.
    for (size_t start = 0, bar = 0; bar != std::string::npos; start = bar + 1) {
        bar = plain.find('|', start);
        parts.push_back(plain.substr(start, bar == std::string::npos ? bar : bar - start));
    }
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<std::string>{samplePath("a.txt"), samplePath("b.txt"), samplePath("c")}));
}

TEST_F(SampleFilesTest, WithoutSampleFilesTheCatalogueIsEmptyAndLoadingStillAsks)
{
    // A missing Samples folder and an empty one must both leave the setting empty.
    samples.buildSampleCatalogue(); // no Samples folder at all
    EXPECT_EQ(fakes.settings.value("Snapshot"), "");
    temp.makeFolder("program/Samples");
    samples.buildSampleCatalogue();
    EXPECT_EQ(fakes.settings.value("Snapshot"), "");

    // Even with nothing to add, the question is still shown once. Answering No opens no folder.
    fakes.messages.answers = {IMessageBox::No};
    samples.addSampleFiles();
    EXPECT_EQ(files.count(), 0);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_TRUE(fakes.desktop.opened.empty());
}

TEST_F(SampleFilesTest, LoadingTwiceAddsEachSampleOnceAndAsksEachTime)
{
    temp.write("program/Samples/a.txt", "a");
    temp.write("program/Samples/b.txt", "b");
    samples.buildSampleCatalogue();
    // Rows are compared exactly, so "A.TXT" does not stand in for "a.txt", and "a.txt" is still
    // appended after it.
    files.append(samplePath("A.TXT")); // another letter case is another row

    // The second load finds both samples present and adds nothing, but asks again. Its No answer
    // keeps the folder from opening twice.
    fakes.messages.answers = {IMessageBox::Yes, IMessageBox::No};
    samples.loadSamples();
    samples.loadSamples();

    std::vector<std::string> rows = files.snapshot();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], samplePath("A.TXT"));
    // The order of the appended samples is not fixed, so only the rows after the first are sorted.
    std::sort(rows.begin() + 1, rows.end());
    EXPECT_EQ(rows[1], samplePath("a.txt"));
    EXPECT_EQ(rows[2], samplePath("b.txt"));
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0].text, "Would you like this software to open the folder where these sample files "
                                            "are stored (so that you can view them before working with them)?");
    EXPECT_EQ(fakes.messages.shown[0].style, IMessageBox::YesNo);
    EXPECT_EQ(fakes.messages.shown[0].title, fakes.services.applicationTitle);
    EXPECT_EQ(fakes.desktop.opened, (std::vector<std::string>{fakes.services.programFolder + "/Samples/"}));
}

TEST_F(SampleFilesTest, AMovedProgramFolderLoadsNothingButOpensTheNewSamplesFolder)
{
    temp.write("program/Samples/a.txt", "a");
    samples.buildSampleCatalogue();
    // The catalogue still names files under the old folder, which no longer exist there, so
    // nothing is appended. The folder that opens is built from the current programFolder.
    std::filesystem::rename(temp.file("program"), temp.file("moved"));
    fakes.services.programFolder = temp.file("moved");

    samples.addSampleFiles();
    EXPECT_EQ(files.count(), 0);
    EXPECT_EQ(fakes.desktop.opened, (std::vector<std::string>{temp.file("moved/Samples/")}));
}

TEST_F(SampleFilesTest, AMissingCatalogueReadsAsFalseAndNamesNoFile)
{
    // Checks only that unscrambling "False" keeps its five bytes. Loading with no catalogue then
    // adds no row and still asks once.
    EXPECT_EQ(TextScrambler::unscrambleText("False", Key).size(), 5u);
    samples.addSampleFiles();
    EXPECT_EQ(files.count(), 0);
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
}

TEST_F(SampleFilesTest, AFailedLoadIsReportedOnLine100)
{
    temp.write("program/Samples/a.txt", "a");
    samples.buildSampleCatalogue();
    bool failed = false;
    // Only the first message throws an out-of-memory Failure; the second message shown is the
    // report of that failure.
    fakes.messages.onShow = [&](const FakeMessageBox::Shown &) {
        if (!failed) {
            failed = true;
            throw Failure(Failure::OutOfMemory, "Out of memory");
        }
    };
    samples.loadSamples();

    EXPECT_EQ(files.count(), 1); // appended before the question failed
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_NE(fakes.messages.shown[1].text.find("in Kestrand2021/08/31.Form1.PushButton11_Click at line 100"),
              std::string::npos);
    // The question failed before any answer, so no folder was opened.
    EXPECT_TRUE(fakes.desktop.opened.empty());
}

TEST(SampleFiles, FileListContainsComparesWholeRowsExactly)
{
    FileList list;
    list.append("/a/b.txt");
    list.append("/a/c.txt");
    EXPECT_TRUE(SampleFiles::fileListContains(list, "/a/c.txt"));
    EXPECT_FALSE(SampleFiles::fileListContains(list, "/a/C.txt"));
    EXPECT_FALSE(SampleFiles::fileListContains(list, "/a/b"));
    // An empty list holds nothing, not even the empty path.
    EXPECT_FALSE(SampleFiles::fileListContains(FileList(), ""));
}
