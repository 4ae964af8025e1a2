#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "input/inputfile.h"
#include "text/chunkreader.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// The word modes read through ChunkReader: a file cut short while its chunks are read fails, so the run keeps
// none of its words and reports it.
TEST(ChunkReader, AFileThatShrinksWhileItIsReadFails)
{
    TempFolder folder;
    std::string bytes;
    while (bytes.size() < 4 * 1024 * 1024)
        bytes += "word ";
    const std::string path = folder.write("shrinking.txt", bytes);
    InputFile file(path);
    ChunkReader reader;
    int chunks = 0;
    try {
        reader.forEachChunk(file, [&](std::string_view) {
            if (++chunks == 1)
                ASSERT_EQ(::truncate(path.c_str(), 100000), 0);
        });
        FAIL() << "no failure";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.description(), "Path/File access error: the file shrank while it was read: " + path);
    }
}
