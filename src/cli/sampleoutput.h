#pragma once

#include "cli/partialrequest.h"

#include <string>

struct PartialSample;

// Where a partial sample ends: as rows in the chosen format (the header first, then the kept lines, by key for K,
// in input order for a probability), or as the stored text of a partial. The output is replaced only once it
// was written whole.
class SampleOutput
{
public:
    explicit SampleOutput(const PartialRequest &request);

    // Exit status: 0 written, 1 the output failed (said on standard error).
    int writeRows(const PartialSample &sample);
    int writePartial(const PartialSample &sample);

    // One message on standard error, as the tool writes them.
    static void printError(const std::string &text);

private:
    const PartialRequest &m_request;
};
