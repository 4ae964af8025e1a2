#pragma once

#include "saved/gzipindex.h"

#include <string>
#include <vector>

// The gzip file the access-point target looks lines up in, and its points: made the same way on every machine
// (zlib with the smallest memory level, so that its deflate blocks are short and a few KiB of text hold several
// points), so that the seed indexes the corpus keeps describe it.
class SampleGzip
{
public:
    static const std::vector<std::string> &lines();
    static std::string text();
    static std::string compressed();
    // Points much closer than the program's, as the seeds hold them.
    static GzipIndex::Spacing spacing();
    // The stamp line a seed holds in place of the real file's: the target puts the file's own there.
    static constexpr const char *StampPlaceholder = "0 0 0 0 0 0 0";
};
