/*
 * Turns a PartialSample into output in one of two shapes. writeRows() goes through a fresh
 * RowStreamWriter that applies the format, the -z terminator and per-line sources. The partial
 * calls go through one PartialTextWriter, built in the constructor to write straight into the
 * sink. Streaming calls must come in order: beginPartial, any writePartialLine, endPartial.
 */
#include "cli/sampleoutput.h"

#include "cli/commandoptions.h"
#include "cli/outputsink.h"
#include "cli/rowstreamwriter.h"
#include "results/plainlayout.h"

SampleOutput::SampleOutput(const CommandOptions &options, OutputSink &output, ErrorReport &report)
    : m_options(options), m_output(output), m_report(report),
      m_partial([&output](std::string_view bytes) { output.write(bytes); })
{
}

void SampleOutput::writeRows(const PartialSample &sample)
{
    RowStreamWriter rows(m_output, m_options.format, "Results", m_report);
    if (m_options.zeroTerminated)
        rows.setRowTerminator(PlainLayout::Nul);
    // The header row comes first and has no source, since setSource() is only called for kept
    // lines.
    if (sample.hasHeader)
        rows.appendRow(sample.headerText);
    for (const PartialSample::Line &line : sample.lines) {
        if (m_options.pick.withSource)
            rows.setSource(line.path, line.number);
        rows.appendRow(line.text);
    }
    rows.endRows();
}

void SampleOutput::writePartial(const PartialSample &sample)
{
    beginPartial(sample);
    for (const PartialSample::Line &line : sample.lines)
        writePartialLine(line);
    endPartial();
}

void SampleOutput::beginPartial(const PartialSample &sample)
{
    m_partial.begin(sample);
}

void SampleOutput::writePartialLine(const PartialSample::Line &line)
{
    m_partial.line(line);
}

void SampleOutput::endPartial()
{
    m_partial.end();
}
