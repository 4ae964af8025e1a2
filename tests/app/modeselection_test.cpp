/*
 * Checks how ModeSelection maps four numbered options to extraction modes and records their states
 * in a settings store. selectMode stands for a click: the tests expect it to select the option and
 * then write all four True/False states in key order, even when the option was already selected. A
 * refused write throws Failure, but the selection has already changed by then. setOption stands
 * for restoring stored states at start-up: it writes nothing, and when states are applied one
 * after another, the last option turned on wins.
 */
#include "app/modeselection.h"
#include "core/failure.h"
#include "fakes/memorysettingsstore.h"

#include <gtest/gtest.h>

TEST(ModeSelection, AnOptionClickSelectsItAndWritesAllFourKeysInOrder)
{
    MemorySettingsStore settings;
    ModeSelection modes(settings);
    // A fresh selection reports option 1, LineFromEachFile, before any stored state is applied.
    EXPECT_EQ(modes.selectedMode(), ExtractMode::LineFromEachFile) << "Option1 before start-up";

    // Option 3 maps to WordFromEachFile, and the store receives Option1 to Option4 in that order,
    // with only the chosen key True.
    modes.selectMode(3);
    EXPECT_EQ(modes.selectedMode(), ExtractMode::WordFromEachFile);
    EXPECT_EQ(settings.writes,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Option1", "False"}, {"Option2", "False"}, {"Option3", "True"}, {"Option4", "False"}}));
    EXPECT_EQ(settings.value("Option3"), "True");

    settings.writes.clear();
    modes.selectMode(3); // clicking the selected one still writes everything
    EXPECT_EQ(settings.writes.size(), 4u);
}

TEST(ModeSelection, StartUpAppliesTheStoredStatesOneOptionAfterAnother)
{
    struct Case
    {
        const char *name;
        // stored[i] is the state applied to option i + 1.
        std::array<bool, 4> stored;
        std::optional<ExtractMode> mode;
    };
    for (const Case &c : {Case{"first start", {true, false, false, false}, ExtractMode::LineFromEachFile},
                          Case{"third stored", {false, false, true, false}, ExtractMode::WordFromEachFile},
                          Case{"fourth stored", {false, false, false, true}, ExtractMode::WordFromAllFiles},
                          Case{"all off", {false, false, false, false}, std::nullopt},
                          Case{"two on: the later wins", {true, true, false, false}, ExtractMode::LineFromAllFiles}}) {
        MemorySettingsStore settings;
        ModeSelection modes(settings);
        for (int option = 1; option <= 4; ++option)
            modes.setOption(option, c.stored[std::size_t(option - 1)]);
        EXPECT_EQ(modes.selectedMode(), c.mode) << c.name;
        EXPECT_TRUE(settings.writes.empty()) << "start-up writes nothing";
    }
}

TEST(ModeSelection, SetOptionTellsWhenAnOptionWasTurnedOn)
{
    MemorySettingsStore settings;
    ModeSelection modes(settings);
    EXPECT_FALSE(modes.setOption(1, true)) << "already on";
    // Option 1 starts on, so true here marks option 2 going from off to on, and it turns option 1
    // off.
    EXPECT_TRUE(modes.setOption(2, true));
    EXPECT_FALSE(modes.isSelected(1));
    // Turning the selected option off leaves no option selected and does not count as turning one
    // on.
    EXPECT_FALSE(modes.setOption(2, false));
    EXPECT_FALSE(modes.isSelected(2));
    EXPECT_FALSE(modes.setOption(5, true)) << "no such option";
    EXPECT_FALSE(modes.isSelected(5));
}

TEST(ModeSelection, ARefusedWritePassesTheFailureOn)
{
    MemorySettingsStore settings;
    settings.refuseWrites = true;
    ModeSelection modes(settings);
    // Option 2 is LineFromAllFiles; the selection takes effect before the write fails, so the mode
    // stays changed although the call throws.
    EXPECT_THROW(modes.selectMode(2), Failure);
    EXPECT_EQ(modes.selectedMode(), ExtractMode::LineFromAllFiles) << "the option is selected all the same";
}
