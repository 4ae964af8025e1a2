/*
 * Checks that QtSettingsStore keeps text settings in a file under the given folder, keyed by its
 * first three arguments, and hands back the caller's default only for a key never written; a
 * second store over the same folder reads what the first wrote. Also checks that
 * TruthValue::fromText takes true or false in any letter case, or a number text where nonzero is
 * true, and throws a TypeMismatch Failure for anything else.
 */
#include "core/failure.h"
#include "core/truthvalue.h"
#include "fakes/tempfolder.h"
#include "qt/qtsettingsstore.h"

#include <QString>
#include <gtest/gtest.h>

TEST(QtSettingsStore, ReturnsTheDefaultForAMissingKeyAndTheStoredTextOtherwise)
{
    TempFolder folder;
    QtSettingsStore store(QString::fromStdString(folder.path()));
    EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "Extension", "txt"), "txt");
    store.writeSetting("Varnowe", "Kestrand", "Extension", "doc");
    store.writeSetting("Varnowe", "Kestrand", "LastFolder", "");
    EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "Extension", "txt"), "doc");
    EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "LastFolder", "x"), "") << "stored empty text is not missing";
    // The same first and third arguments under another second argument are a separate setting, so
    // the default comes back.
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
    // Each text could be read back as a bool, a number or a list; the store must return the exact
    // text that was written.
    for (const std::string text : {"True", "-1", "0", "a, b", "path/with spaces", "é"}) {
        store.writeSetting("Varnowe", "Kestrand", "Key", text);
        EXPECT_EQ(store.readSetting("Varnowe", "Kestrand", "Key", ""), text);
    }
}

TEST(TruthValue, ConvertsStoredOptionTexts)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"True", true}, {"true", true}, {"TRUE", true}, {"False", false}, {"fAlSe", false}, {"1", true},  {"0", false},
        {"-1", true},   {"2.5", true},  {"0.0", false}, {" +3 ", true},   {"1e3", true},    {".5", true}, {"-0", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TruthValue::fromText(text), expected) << text;
    // Words, partial words, non-finite numbers and hex texts are rejected, even where another
    // number parser would take them.
    for (const std::string text : {"", "yes", "on", "Tru", "nan", "inf", "-Infinity", "0x10"}) {
        try {
            TruthValue::fromText(text);
            ADD_FAILURE() << "converted '" << text << "'";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.number(), Failure::TypeMismatch);
        }
    }
    EXPECT_EQ(TruthValue::toText(true), "True");
    EXPECT_EQ(TruthValue::toText(false), "False");
}
