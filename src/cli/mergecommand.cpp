#include "cli/mergecommand.h"

#include "cli/sampleoutput.h"
#include "core/failure.h"
#include "filelist/filelist.h"
#include "partial/partialfile.h"
#include "partial/partialmerger.h"
#include "partial/partialsample.h"

MergeCommand::MergeCommand(const PartialRequest &request) : m_request(request) {}

std::string MergeCommand::checkOptions(const PartialSample &first) const
{
    if (first.probability.empty() && m_request.countGiven && m_request.count > first.count)
        return "-n " + std::to_string(m_request.count) + " asks for more than the partials' -n " +
               std::to_string(first.count);
    if (!first.probability.empty() && m_request.countGiven)
        return "the partials keep lines by --prob; -n does not apply";
    if (!m_request.probability.empty() && m_request.probability != first.probability)
        return "--prob " + m_request.probability + " is not the partials' " +
               (first.probability.empty() ? "-n " + std::to_string(first.count) : "--prob " + first.probability);
    if (m_request.withSource && !first.withSource)
        return "--with-source needs partials made with --with-source";
    if (m_request.skipEmpty && !first.skipEmpty)
        return "--skip-empty needs partials made with --skip-empty";
    if (m_request.header && !first.header)
        return "--header needs partials made with --header";
    return {};
}

int MergeCommand::run(const FileList &files)
{
    if (files.count() == 0) {
        SampleOutput::printError("--merge needs partials: files, or '-' for standard input");
        return 2;
    }
    PartialMerger merger;
    for (int i = 1; i <= files.count(); ++i) {
        const std::string path(files.textAt(i));
        const std::string name = path == "-" ? "standard input" : path;
        std::vector<PartialSample> samples;
        try {
            samples = PartialFile::read(path, name);
        } catch (const Failure &failure) {
            SampleOutput::printError(failure.description() + "; nothing was written");
            return 1;
        }
        for (PartialSample &sample : samples) {
            if (const std::optional<std::string> misfit = merger.add(std::move(sample), name)) {
                SampleOutput::printError(*misfit + "; nothing was written");
                return 2;
            }
        }
    }
    const std::string misfit = checkOptions(merger.first());
    if (!misfit.empty()) {
        SampleOutput::printError(misfit + "; nothing was written");
        return 2;
    }
    PartialSample merged = merger.merged(m_request.countGiven ? m_request.count : merger.first().count);
    for (const std::string &note : merger.headerNotes())
        SampleOutput::printError(note);
    const int noted = merger.headerNotes().empty() ? 0 : 1;
    SampleOutput output(m_request);
    if (m_request.partial) {
        const int status = output.writePartial(merged);
        return status != 0 ? status : noted;
    }
    const std::vector<std::string> pending = PartialMerger::resolveNumbers(merged);
    if (m_request.withSource && !pending.empty()) {
        SampleOutput::printError("the line numbers of " + pending.front() +
                                 " need the partials of every range before the picked lines; nothing was written");
        return 1;
    }
    const int status = output.writeRows(merged);
    return status != 0 ? status : noted;
}
