#include "cli/sampleoutput.h"

#include "cli/outputsink.h"
#include "cli/stderrerrorreport.h"
#include "partial/partialsample.h"
#include "partial/partialtext.h"
#include "results/plainlayout.h"

#include <cstdio>

SampleOutput::SampleOutput(const PartialRequest &request) : m_request(request) {}

void SampleOutput::printError(const std::string &text)
{
    const std::string line = "kestrand-pick: " + StderrErrorReport::oneLine(text) + "\n";
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int SampleOutput::writeRows(const PartialSample &sample)
{
    OutputSink output(m_request.output);
    RowStreamWriter rows(output, m_request.layout, "Results");
    if (m_request.zeroTerminated)
        rows.setRowTerminator(PlainLayout::Nul);
    if (sample.hasHeader)
        rows.appendRow(sample.headerText);
    for (const PartialSample::Line &line : sample.lines) {
        if (m_request.withSource)
            rows.setSource(line.path, line.number);
        rows.appendRow(line.text);
    }
    const bool opened = rows.finish();
    if (!opened || !output.finish()) {
        printError(output.error());
        return 1;
    }
    return 0;
}

int SampleOutput::writePartial(const PartialSample &sample)
{
    OutputSink output(m_request.output);
    if (!output.open()) {
        printError(output.error());
        return 1;
    }
    output.write(PartialText::write(sample));
    if (!output.finish()) {
        printError(output.error());
        return 1;
    }
    return 0;
}
