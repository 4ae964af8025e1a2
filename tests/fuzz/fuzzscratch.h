#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One temporary folder for the whole fuzzing process, removed when it ends: the targets that read files write
// each input there under a fixed name, so that a run of millions of inputs leaves nothing behind and does not
// fill the disk.
class FuzzScratch
{
public:
    static const std::string &folder();
    // Writes bytes to the file name in the folder, replacing what it held; returns its path.
    static std::string write(const std::string &name, std::string_view bytes);
    // The same, then makes the file size bytes long (a hole, read as NUL bytes, past what was written).
    static std::string writeSized(const std::string &name, std::string_view bytes, std::uint64_t size);
};
