#pragma once

#include "partial/partialsample.h"

#include <cstdint>
#include <string>

// A partial sample's line in one expression, for the tables of cases.
inline PartialSample::Line lineOf(std::uint64_t key, std::string text, std::string path = {}, std::uint64_t number = 0,
                                  std::uint64_t file = 0, std::uint64_t from = 0, std::uint64_t place = 0)
{
    PartialSample::Line line;
    line.key = key;
    line.text = std::move(text);
    line.path = std::move(path);
    line.number = number;
    line.file = file;
    line.from = from;
    line.place = place;
    return line;
}
