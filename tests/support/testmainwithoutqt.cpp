#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// The engine's tests and the command-line tool's run without Qt: the engine reads no settings of its own, every
// platform service is one of the scripted fakes, and kestrand-pick is a plain process. What a run remembers
// (settings, deals, line indexes) goes to a folder of this process, never the user's; the programs the tests
// start inherit the same folders.
int main(int argc, char **argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "kestrand-tests-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
