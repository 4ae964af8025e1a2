#include "cli/pickrowscommand.h"

#include "cli/commandoptions.h"
#include "cli/rowstreamwriter.h"
#include "cli/stderrerrorreport.h"
#include "cli/terminalprogress.h"
#include "draw/randomsource.h"
#include "filelist/filelist.h"
#include "results/plainlayout.h"
#include "run/extractionrun.h"
#include "saved/dealstore.h"

PickRowsCommand::PickRowsCommand(const CommandOptions &options, StderrErrorReport &report)
    : m_options(options), m_report(report)
{
}

CommandResult PickRowsCommand::run(FileList &files, OutputSink &output)
{
    RowStreamWriter rows(output, m_options.format, "Results", m_report);
    if (m_options.zeroTerminated)
        rows.setRowTerminator(PlainLayout::Nul);
    // No picks asked for: an empty output, nothing read.
    if (m_options.pick.count == 0 && m_options.pick.probability == 0) {
        rows.endRows();
        return {};
    }
    RandomSource random = m_options.seed ? RandomSource::seeded(*m_options.seed) : RandomSource();
    TerminalProgress progress(2, files.count());
    // Standard error shows no procedure names: the run's reports name none.
    ExtractionRun run(m_report, {});
    const RunOutcome outcome =
        run.start(files, rows, m_options.pick, random, [&](const RunProgress &, bool) { progress.show(); });
    progress.finish();
    if (outcome.noFiles)
        return CommandResult::refusedAsUsage({"No files added."});
    // Nothing could be read: an existing output keeps what it holds.
    if (outcome.filesRead == 0)
        return CommandResult::abandoned();
    rows.endRows();
    CommandResult result;
    if (outcome.deals)
        result.whenWhole = [deals = outcome.deals] { deals->commit(); };
    return result;
}
