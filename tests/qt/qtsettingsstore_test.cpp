/*
 * Checks QtSettingsStore against real INI files in a temporary folder. The checks cover defaults
 * and stored text, values that look like other types, hand-written and QSettings-written files,
 * and edits that change only one line. They also cover refusals when the file or its folder cannot
 * be written. readSetting takes file name, section, key and default. A second store over the same
 * folder stands for a later run, so its values must come from the file on disk.
 */
#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "filelist/samplefiles.h"
#include "filelist/textscrambler.h"
#include "qt/qtsettingsstore.h"

#include <QSettings>
#include <QString>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Key given to TextScrambler on both the scramble and the unscramble side.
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
    // A key stored with empty text reads as empty, not as the default "x".
    EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "LastFolder", "x"), "") << "stored empty text is not missing";
    EXPECT_EQ(store.readSetting("Varnowe", "Other", "Extension", "none"), "none");

    // A second store over the same folder is a second run of the program.
    QtSettingsStore nextRun(QString::fromStdString(folder.path()));
    EXPECT_EQ(nextRun.readSetting("Varnowe", "Kestrand", "Extension", "txt"), "doc");
    // The file is named after the first argument, "Varnowe", plus ".ini".
    EXPECT_TRUE(store.filePath("Varnowe").endsWith("/Varnowe.ini"));
}

TEST(QtSettingsStore, KeepsTextThatLooksLikeOtherTypes)
{
    TempFolder folder;
    QtSettingsStore store(QString::fromStdString(folder.path()));
    // Each text could be taken for a bool, a number, a list, a path or non-ASCII data, and each
    // one must read back exactly as the same text.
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
    // The chain is scramble, then toStoredText, write, read, fromStoredText, and unscramble. Each
    // step must undo its partner for the plain text to come back.
    const std::string readBack = SampleFiles::fromStoredText(store.readSetting("Varnowe", "Kestrand", "Snapshot", ""));
    EXPECT_EQ(readBack, scrambled);
    EXPECT_EQ(TextScrambler::unscrambleText(readBack, Key), plain);
}

// ---- The file as a person and the program see it ----

namespace {
// folder is declared before store because the store's initializer uses folder.path(), and members
// are built in declaration order.
class QtSettingsFile : public ::testing::Test
{
protected:
    std::string path() const { return folder.file("Varnowe.ini"); }
    std::string read(const std::string &key, const std::string &section = "Kestrand")
    {
        return store.readSetting("Varnowe", section, key, "<default>");
    }
    // The description of the failure the write threw, or empty text when it threw none.
    std::string refusalOf(const std::string &key, const std::string &text)
    {
        try {
            store.writeSetting("Varnowe", "Kestrand", key, text);
            return {};
        } catch (const Failure &failure) {
            return failure.description();
        }
    }

    TempFolder folder;
    QtSettingsStore store{QString::fromStdString(folder.path())};
};

struct HandWritten
{
    const char *key;
    std::string expected;
};

TEST_F(QtSettingsFile, AHandWrittenValueReadsBackAsTheTextOnItsLine)
{
    // Unquoted values are taken literally: spaces around "=" and at the ends are trimmed, a
    // backslash stays a backslash, and a trailing CR is dropped. Only a value in quotes has
    // escapes.
    folder.write("Varnowe.ini", "; kept by hand\n"
                                "[Kestrand]\n"
                                "Extension=txt, log\n"
                                "Quotes=say \"hi\", then go\n"
                                "Latin1=caf\xE9 cr\xE8me\n"
                                "Spaced  =  doc  \n"
                                "LastFolder=/home/ann/a\\tb\n"
                                "Empty=\n"
                                "Crlf=written elsewhere\r\n"
                                "Quoted=\"  kept  \"\n"
                                "Escaped=\"a\\x1f\\x61\\\\\\\"z\\n\"\n"
                                "[Other]\n"
                                "Extension=other\n");
    const HandWritten table[] = {
        {"Extension", "txt, log"},
        {"Quotes", "say \"hi\", then go"},
        {"Latin1", "caf\xE9 cr\xE8me"},
        {"Spaced", "doc"},
        {"LastFolder", "/home/ann/a\\tb"},
        {"Empty", ""},
        {"Crlf", "written elsewhere"},
        // A value in quotes is the one form with escapes, the form the store itself uses for control characters.
        {"Quoted", "  kept  "},
        {"Escaped", std::string("a\x1f") + "a\\\"z\n"},
        {"Missing", "<default>"},
    };
    for (const HandWritten &row : table)
        EXPECT_EQ(read(row.key), row.expected) << row.key;
    EXPECT_EQ(read("Extension", "Other"), "other");
}

TEST_F(QtSettingsFile, EveryTextReadsBackAsWrittenInTheNextRun)
{
    // The texts cover quotes, separators, leading and trailing spaces, line ends, tabs, control
    // and invalid bytes, backslashes, and lines that look like sections or comments.
    const std::string texts[] = {"",
                                 "txt, log",
                                 "\"quoted\"",
                                 "\"",
                                 "say \"hi\"",
                                 "a=b;c",
                                 " leading",
                                 "trailing ",
                                 "two\r\nlines\n",
                                 "tab\there",
                                 std::string("\x01\x1f"
                                             "a\x7f"
                                             "b\0c",
                                             8),
                                 "caf\xE9",
                                 "\xFF\xFE\xC3",
                                 "back\\slash\\",
                                 "\\x41",
                                 "@at",
                                 "[Section]",
                                 "; not a comment",
                                 "# nor this"};
    // Keys are numbered Key1, Key2 and so on, in the same order in both loops, so each read finds
    // the text that was written under it.
    int n = 0;
    for (const std::string &text : texts)
        EXPECT_EQ(refusalOf("Key" + std::to_string(++n), text), "");
    // A new store has to read the file itself, so this shows what reached the disk.
    QtSettingsStore nextRun(QString::fromStdString(folder.path()));
    n = 0;
    for (const std::string &text : texts) {
        const std::string key = "Key" + std::to_string(++n);
        EXPECT_EQ(nextRun.readSetting("Varnowe", "Kestrand", key, "<default>"), text) << key;
    }
}

TEST_F(QtSettingsFile, TheValuesAFileOfQtsOwnSettingsHeldReadTheSame)
{
    // The program's earlier runs wrote this file through QSettings: the values its keys take read back unchanged.
    const std::string catalogue =
        SampleFiles::toStoredText(TextScrambler::scrambleText("/opt/kestrand/Samples/verses.txt|/opt/x.txt", Key));
    // " /home/ann/my texts" has a leading space, which is kept only if the quoting used by
    // QSettings is undone when read.
    const std::pair<const char *, std::string> written[] = {
        {"Option1", "True"},         {"Option2", "False"},
        {"Extension", "txt, log"},   {"LastFolder", " /home/ann/my texts"},
        {"Accented", "caf\xC3\xA9"}, {"Snapshot", catalogue},
    };
    {
        // The inner scope closes this QSettings after it syncs, before the store reads the file.
        QSettings earlier(QString::fromStdString(path()), QSettings::IniFormat);
        earlier.beginGroup("Kestrand");
        for (const auto &[key, text] : written)
            earlier.setValue(key, QString::fromStdString(text));
        earlier.endGroup();
        earlier.sync();
        // status() is checked after sync(), so a file that QSettings failed to write stops the
        // test here.
        ASSERT_EQ(earlier.status(), QSettings::NoError);
    }
    for (const auto &[key, text] : written)
        EXPECT_EQ(read(key), text) << key;
}

TEST_F(QtSettingsFile, AWriteChangesOnlyItsOwnLineOfAHandEditedFile)
{
    folder.write("Varnowe.ini", "; my notes\n"
                                "[Kestrand]\n"
                                "Option1=False\n"
                                "Extension=txt, log\n"
                                "\n"
                                "[Elsewhere]\n"
                                "Option1=keep\n");
    EXPECT_EQ(refusalOf("Option1", "True"), "");
    EXPECT_EQ(refusalOf("LastFolder", "/home/ann"), "");
    // Option1 changes in place. The new LastFolder goes after the last key of [Kestrand], before
    // the blank line, and the comment and [Elsewhere] stay the same.
    EXPECT_EQ(TempFolder::read(path()), "; my notes\n"
                                        "[Kestrand]\n"
                                        "Option1=True\n"
                                        "Extension=txt, log\n"
                                        "LastFolder=/home/ann\n"
                                        "\n"
                                        "[Elsewhere]\n"
                                        "Option1=keep\n");
}

TEST_F(QtSettingsFile, AFolderInPlaceOfTheFileIsRefusedWithItsCauseOnceAndNothingIsSeenAsStored)
{
    // A folder takes the file's name, so the store cannot open the file for writing.
    folder.makeFolder("Varnowe.ini");
    const std::string refusal = refusalOf("Option1", "True");
    EXPECT_NE(refusal.find("Is a directory"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("Permission denied"), std::string::npos) << refusal;
    // The refusal must name the cause from the system and the file's path.
    EXPECT_NE(refusal.find(path()), std::string::npos) << refusal;
    // A second write to the same broken file raises no second Failure.
    EXPECT_EQ(refusalOf("Option2", "False"), "") << "the same refusal is told once";
    // Neither refused value is kept in memory: both reads give the default.
    EXPECT_EQ(read("Option1"), "<default>");
    EXPECT_EQ(read("Option2"), "<default>");
}

TEST_F(QtSettingsFile, AStoreThatCanBeWrittenAgainKeepsTheNextWriteAndTellsTheNextRefusal)
{
    const std::string inTheWay = folder.makeFolder("Varnowe.ini");
    EXPECT_NE(refusalOf("Option1", "True"), "");
    ::rmdir(inTheWay.c_str());
    // Once the folder is gone, the write succeeds and is read back.
    EXPECT_EQ(refusalOf("Option1", "True"), "");
    EXPECT_EQ(read("Option1"), "True");
    ::unlink(path().c_str());
    folder.makeFolder("Varnowe.ini");
    // After a write that succeeded, the next refusal is reported again and not treated as already
    // told.
    EXPECT_NE(refusalOf("Option1", "False"), "");
}

TEST_F(QtSettingsFile, UnprivilegedAReadOnlyFileRefusesAChangeOnceAndKeepsShowingWhatItHolds)
{
    // Root ignores file modes, so a root run would see no refusal.
    ASSERT_NE(::geteuid(), 0u) << "run through tests/support/run-unprivileged.sh";
    const std::string text = "[Kestrand]\nOption1=True\nOption2=False\n";
    folder.write("Varnowe.ini", text);
    ::chmod(path().c_str(), 0444);

    // Writing the value the file already holds changes nothing, so nothing has to be written and
    // there is no refusal.
    EXPECT_EQ(refusalOf("Option1", "True"), "") << "writing what the file already holds changes nothing";
    const std::string refusal = refusalOf("Option1", "False");
    EXPECT_NE(refusal.find("Permission denied"), std::string::npos) << refusal;
    EXPECT_EQ(read("Option1"), "True") << "a refused write is never seen as stored";
    EXPECT_EQ(refusalOf("Option2", "True"), "") << "the same refusal is told once";
    EXPECT_EQ(read("Option2"), "False");
    // The read-only file keeps its exact bytes after the refused writes.
    EXPECT_EQ(TempFolder::read(path()), text);
}

TEST_F(QtSettingsFile, UnprivilegedAConfigurationFolderThatCannotBeWrittenIsRefusedWithItsCause)
{
    ASSERT_NE(::geteuid(), 0u) << "run through tests/support/run-unprivileged.sh";
    ::chmod(folder.path().c_str(), 0555);
    const std::string refusal = refusalOf("Option1", "True");
    EXPECT_NE(refusal.find("Permission denied"), std::string::npos) << refusal;
    EXPECT_EQ(read("Option1"), "<default>");
}
} // namespace
