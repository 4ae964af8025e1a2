#pragma once

#include <optional>
#include <string>

// A file the program keeps for itself (a deal, a saved index), read whole.
class SmallFile
{
public:
    // The file's bytes; nothing when it does not exist. Throws Failure when it cannot be read.
    static std::optional<std::string> read(const std::string &path);
    // The path with its links and dots resolved; the path itself when it cannot be resolved.
    static std::string realPath(const std::string &path);
};
