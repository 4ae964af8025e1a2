#pragma once

#include "partial/partialsample.h"
#include "partial/partialtextwriter.h"

class ErrorReport;
class OutputSink;
struct CommandOptions;

// Where a partial sample ends: as rows in the chosen format (the header first, then the kept lines, by key for K,
// in input order for a probability), or as the stored text of a partial, written into the output its owner opened
// and finishes. A partial is written whole from a sample held, or as it is taken: begun, its lines one by one, ended.
class SampleOutput
{
public:
    SampleOutput(const CommandOptions &options, OutputSink &output, ErrorReport &report);

    void writeRows(const PartialSample &sample);
    void writePartial(const PartialSample &sample);
    // Everything of sample but its lines, which follow by writePartialLine() before endPartial().
    void beginPartial(const PartialSample &sample);
    void writePartialLine(const PartialSample::Line &line);
    void endPartial();

private:
    const CommandOptions &m_options;
    OutputSink &m_output;
    ErrorReport &m_report;
    PartialTextWriter m_partial;
};
