/*
 * Checks that the state and cache folders come from XDG_STATE_HOME and XDG_CACHE_HOME when those
 * hold an absolute path, and otherwise from a home folder. It also checks the fixed help wording
 * for both rules. Each case sets all three variables, then compares both folders.
 */
#include "platform/userfolders.h"
#include "platform/scopedenvironment.h"

#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {
// Gives the home folder from the password entry of the current user, or "/" when there is no entry
// or it has no folder.
std::string passwordHome()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}
} // namespace

// The XDG variables when they hold an absolute path, else the home folder: $HOME when absolute, else the user's
// password entry.
TEST(UserFolders, FollowTheVariablesOrElseTheHomeFolder)
{
    using Value = std::optional<std::string>;
    // A home of "/" becomes empty text, so the expected path is "/.local/state/kestrand" and not
    // "//.local/state/kestrand".
    const std::string home = passwordHome() == "/" ? "" : passwordHome();
    const struct
    {
        const char *label;
        // std::nullopt marks a variable that the case leaves unset.
        Value state, cache, homeVariable;
        std::string stateFolder, cacheFolder;
    } cases[] = {
        {"variables", "/s", "/c", "/h", "/s/kestrand", "/c/kestrand"},
        {"trailing slashes", "/s//", "/c/", "/h", "/s/kestrand", "/c/kestrand"},
        {"variables at the root", "/", "/", "/h", "/kestrand", "/kestrand"},
        {"unset", std::nullopt, std::nullopt, "/h", "/h/.local/state/kestrand", "/h/.cache/kestrand"},
        {"relative or empty", "state", "", "/h/", "/h/.local/state/kestrand", "/h/.cache/kestrand"},
        {"home at the root", std::nullopt, std::nullopt, "/", "/.local/state/kestrand", "/.cache/kestrand"},
        {"no home", std::nullopt, std::nullopt, std::nullopt, home + "/.local/state/kestrand",
         home + "/.cache/kestrand"},
        {"relative home", std::nullopt, std::nullopt, "h", home + "/.local/state/kestrand", home + "/.cache/kestrand"},
    };
    // Each case gets a new ScopedEnvironment, and all three variables are set before either folder
    // is read.
    for (const auto &c : cases) {
        ScopedEnvironment environment;
        environment.set("XDG_STATE_HOME", c.state);
        environment.set("XDG_CACHE_HOME", c.cache);
        environment.set("HOME", c.homeVariable);
        EXPECT_EQ(UserFolders::stateFolder(), c.stateFolder) << c.label;
        EXPECT_EQ(UserFolders::cacheFolder(), c.cacheFolder) << c.label;
    }
}

// kestrand-pick's help tells the rules in these words.
TEST(UserFolders, RulesAreToldAsTheHelpHasAlwaysToldThem)
{
    EXPECT_EQ(UserFolders::stateFolderRule(), "$XDG_STATE_HOME/kestrand (~/.local/state/kestrand)");
    EXPECT_EQ(UserFolders::cacheFolderRule(), "$XDG_CACHE_HOME/kestrand (~/.cache/kestrand)");
}
