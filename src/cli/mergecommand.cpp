/*
 * Merges the partials of every listed file in list order: PartialMerger checks each sample against
 * those before it, then the options are checked against the first, then the merged sample goes to
 * SampleOutput as a partial again or as rows. Every refusal is told with "; nothing was written"
 * and ends the run before SampleOutput is made.
 */
#include "cli/mergecommand.h"

#include "cli/commandoptions.h"
#include "cli/sampleoutput.h"
#include "cli/stderrerrorreport.h"
#include "core/failure.h"
#include "filelist/filelist.h"
#include "partial/partialfile.h"
#include "partial/partialmerger.h"
#include "partial/partialsample.h"

namespace {

constexpr const char *NothingWritten = "; nothing was written";

} // namespace

MergeCommand::MergeCommand(const CommandOptions &options, StderrErrorReport &report)
    : m_options(options), m_report(report)
{
}

std::optional<std::string> MergeCommand::misfitOfOptions(const PartialSample &first) const
{
    const std::uint64_t count = m_options.pick.count;
    if (first.probability.empty() && m_options.countGiven && count > first.count)
        return "-n " + std::to_string(count) + " asks for more than the partials' -n " + std::to_string(first.count);
    if (!first.probability.empty() && m_options.countGiven)
        return "the partials keep lines by --prob; -n does not apply";
    // Compared as text: a merge without --prob passes, one with it must spell the partials' number
    // as they wrote it.
    const std::string &probability = m_options.probabilityText;
    if (!probability.empty() && probability != first.probability)
        return "--prob " + probability + " is not the partials' " +
               (first.probability.empty() ? "-n " + std::to_string(first.count) : "--prob " + first.probability);
    // Each flag asked of the merge must have been in force when the partials were made; a flag the
    // partials have and the merge lacks passes.
    if (m_options.pick.withSource && !first.withSource)
        return "--with-source needs partials made with --with-source";
    if (m_options.pick.skipEmpty && !first.skipEmpty)
        return "--skip-empty needs partials made with --skip-empty";
    if (m_options.pick.header && !first.header)
        return "--header needs partials made with --header";
    return std::nullopt;
}

CommandResult MergeCommand::run(const FileList &files, OutputSink &output)
{
    PartialMerger merger;
    for (int i = 1; i <= files.count(); ++i) {
        const std::string path(files.textAt(i));
        // "-" is standard input, and messages call it so.
        const std::string name = path == "-" ? "standard input" : path;
        std::vector<PartialSample> samples;
        try {
            samples = PartialFile::read(path, name);
        } catch (const Failure &failure) {
            // An unreadable or damaged partial ends the merge at once, even after earlier files
            // were read.
            m_report.fail(StderrErrorReport::describe(failure) + NothingWritten);
            return CommandResult::abandoned();
        }
        for (PartialSample &sample : samples) {
            // add gives why this sample does not fit those added before it, naming its file.
            if (const std::optional<std::string> misfit = merger.add(std::move(sample), name)) {
                m_report.fail(*misfit + NothingWritten);
                return CommandResult::refusedInputs();
            }
        }
    }
    if (const std::optional<std::string> misfit = misfitOfOptions(merger.first())) {
        m_report.fail(*misfit + NothingWritten);
        return CommandResult::refusedInputs();
    }
    // Without -n the count is the partials' own, so merging partials of -n 10 draws 10 again.
    PartialSample merged = merger.merged(m_options.countGiven ? m_options.pick.count : merger.first().count);
    // Header notes are told but do not stop the merge.
    for (const std::string &note : merger.headerNotes())
        m_report.fail(note);
    SampleOutput sampleOutput(m_options, output, m_report);
    if (m_options.partial.partial) {
        sampleOutput.writePartial(merged);
        return {};
    }
    // The files whose line numbers could not be settled; only --with-source prints numbers, so
    // without it the rows go out anyway.
    const std::vector<std::string> pending = PartialMerger::resolveNumbers(merged);
    if (m_options.pick.withSource && !pending.empty()) {
        m_report.fail("the line numbers of " + pending.front() +
                      " need the partials of every range before the picked lines" + NothingWritten);
        return CommandResult::abandoned();
    }
    sampleOutput.writeRows(merged);
    return {};
}
