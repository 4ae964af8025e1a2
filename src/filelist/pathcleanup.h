#pragma once

#include <string>

class PathCleanup
{
public:
    // Collapses each pair of adjacent separators into one, left to right; a path that starts with two or
    // more separators comes back starting with exactly two (a network path's prefix).
    static std::string collapseDoubledSeparators(const std::string &path);
};
