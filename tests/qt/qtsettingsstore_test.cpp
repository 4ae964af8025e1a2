#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "filelist/samplefiles.h"
#include "filelist/textscrambler.h"
#include "qt/qtsettingsstore.h"

#include <QString>
#include <gtest/gtest.h>

namespace {
const std::string Key = "mardoven";
}

TEST(QtSettingsStore, ReturnsTheDefaultForAMissingKeyAndTheStoredTextOtherwise)
{
    TempFolder folder;
    QtSettingsStore store(QString::fromStdString(folder.path()));
    EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "Extension", "txt"), "txt");
    store.writeSetting("Varnowe", "Kestrand", "Extension", "doc");
    store.writeSetting("Varnowe", "Kestrand", "LastFolder", "");
    EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "Extension", "txt"), "doc");
    EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "LastFolder", "x"), "") << "stored empty text is not missing";
    EXPECT_EQ(store.readSetting("Varnowe", "Other", "Extension", "none"), "none");

    // A second store over the same folder is a second run of the program.
    QtSettingsStore nextRun(QString::fromStdString(folder.path()));
    EXPECT_EQ(nextRun.readSetting("Varnowe", "Kestrand", "Extension", "txt"), "doc");
    EXPECT_TRUE(store.filePath("Varnowe").endsWith("/Varnowe.ini"));
}

TEST(QtSettingsStore, KeepsTextThatLooksLikeOtherTypes)
{
    TempFolder folder;
    QtSettingsStore store(QString::fromStdString(folder.path()));
    for (const std::string text : {"True", "-1", "0", "a, b", "path/with spaces", "é"}) {
        store.writeSetting("Varnowe", "Kestrand", "Key", text);
        EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "Key", ""), text);
    }
}

TEST(TextScrambler, TheStoredCatalogueSurvivesTheRealSettingsFile)
{
    TempFolder temp;
    QtSettingsStore store(QString::fromStdString(temp.path()));
    // High codes, control codes after wrapping, and a non-ASCII program folder.
    const std::string plain = "/home/jos\xC3\xA9/kestrand/Samples/verses.txt|/x/\x7F";
    const std::string scrambled = TextScrambler::scrambleText(plain, Key);
    store.writeSetting("Varnowe", "Kestrand", "Snapshot", SampleFiles::toStoredText(scrambled));
    const std::string readBack = SampleFiles::fromStoredText(store.readSetting("Varnowe", "Kestrand", "Snapshot", ""));
    EXPECT_EQ(readBack, scrambled);
    EXPECT_EQ(TextScrambler::unscrambleText(readBack, Key), plain);
}
