#pragma once

#include <sstream>
#include <string>
#include <vector>

// A command's output as the lines it wrote, without their line feeds, for comparing rows.
inline std::vector<std::string> outputLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
