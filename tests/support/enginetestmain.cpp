#include <gtest/gtest.h>

// The engine's tests run without Qt: the engine reads no settings of its own, and every platform service
// is one of the scripted fakes.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
