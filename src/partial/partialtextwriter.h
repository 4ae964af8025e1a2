#pragma once

#include "partial/partialsample.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Writes one partial in its stored form (see PartialText) as it is taken: the first line and the records that
// describe the sample, then each kept line as it comes, then the end with the count and the checksum. Nothing of
// it is held but the record under way, so that a partial of millions of lines takes no more memory than one.
class PartialTextWriter
{
public:
    // Every byte goes to output, in order.
    explicit PartialTextWriter(std::function<void(std::string_view)> output);

    // The first line and the records before the lines: everything of sample but its lines.
    void begin(const PartialSample &sample);
    void line(const PartialSample::Line &line);
    void end();

private:
    void record(const std::string &text);

    std::function<void(std::string_view)> m_output;
    std::string m_record;
    std::uint64_t m_records = 0;
    std::uint64_t m_checksum = 0;
    bool m_keys = false;
    bool m_values = false;
    bool m_withSource = false;
};
