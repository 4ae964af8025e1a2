#include "cli/sampleoutput.h"

#include "cli/commandoptions.h"
#include "cli/outputsink.h"
#include "cli/rowstreamwriter.h"
#include "partial/partialsample.h"
#include "partial/partialtext.h"
#include "results/plainlayout.h"

SampleOutput::SampleOutput(const CommandOptions &options, OutputSink &output, ErrorReport &report)
    : m_options(options), m_output(output), m_report(report)
{
}

void SampleOutput::writeRows(const PartialSample &sample)
{
    RowStreamWriter rows(m_output, m_options.format, "Results", m_report);
    if (m_options.zeroTerminated)
        rows.setRowTerminator(PlainLayout::Nul);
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
    m_output.write(PartialText::write(sample));
}
