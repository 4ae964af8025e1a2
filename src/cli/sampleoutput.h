#pragma once

class ErrorReport;
class OutputSink;
struct CommandOptions;
struct PartialSample;

// Where a partial sample ends: as rows in the chosen format (the header first, then the kept lines, by key for K,
// in input order for a probability), or as the stored text of a partial, written into the output its owner opened
// and finishes.
class SampleOutput
{
public:
    SampleOutput(const CommandOptions &options, OutputSink &output, ErrorReport &report);

    void writeRows(const PartialSample &sample);
    void writePartial(const PartialSample &sample);

private:
    const CommandOptions &m_options;
    OutputSink &m_output;
    ErrorReport &m_report;
};
