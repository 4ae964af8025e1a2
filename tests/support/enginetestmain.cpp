#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// The engine's tests run without Qt: the engine reads no settings of its own, and every platform service
// is one of the scripted fakes. What a run remembers (deals, line indexes) goes to a folder of this process,
// never the user's.
int main(int argc, char **argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "kestrand-engine-tests-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
