/*
 * Reads each file's records through the record reader, which calls back takeHeader and take on
 * this object. take splits out the chosen field and hands it to the kind's takeLine. A line that
 * lacks the field, or that the kind refuses, is counted, and the first few of a file are reported.
 * The field's index is reset from the configured number on each read and, for a named field, taken
 * from each header. endFile raises the over-limit count and any header difference through the
 * procedure, then hands rows over per file; endRun hands them over once for the all-files unit.
 */
#include "samplers/fieldlinesampler.h"

#include "core/errorreport.h"
#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "input/inputfile.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"

#include <algorithm>

FieldLineSampler::FieldLineSampler(const SamplerContext &context, Unit unit)
    : m_context(context), m_unit(unit),
      m_reader(context.options.field.csv, context.options.skipEmpty, context.options.header),
      m_splitter(context.options.field.delimiter, context.options.field.csv)
{
}

std::string FieldLineSampler::fieldName() const
{
    const FieldPick &field = m_context.options.field;
    // A numbered field shows as its number and a named one in quotes, so field 3 shows as 3 and a
    // field named id as 'id'.
    return field.number > 0 ? std::to_string(field.number) : "'" + field.name + "'";
}

std::string FieldLineSampler::shown(std::string_view value)
{
    constexpr std::size_t Longest = 40;
    // A 50-byte value shows as its first 40 bytes followed by "...", 43 characters in all; a value
    // of 40 bytes or fewer is shown whole.
    return value.size() <= Longest ? std::string(value) : std::string(value.substr(0, Longest)) + "...";
}

bool FieldLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path,
                            const ReadProgress &progress)
{
    // The same sampler reads every file of the run, so per-file state is cleared before each read.
    m_headerDiffers.reset();
    m_refusedLines = 0;
    m_fieldMissing = false;
    // Options count fields from 1, so field 3 is index 2; for a named field takeHeader sets the
    // index from the header.
    m_field = std::size_t(m_context.options.field.number) - 1;
    // Appended before reading, so m_paths.back() names the current file in messages and
    // m_paths.size() - 1 is the source index of each of its lines.
    m_paths.push_back(path);
    // With one unit per file the kind's draws start empty for each file; with all files as one
    // unit they carry across files.
    if (m_unit == Unit::EachFile)
        restart();
    return m_reader.read(*file, *this, progress);
}

void FieldLineSampler::takeHeader(std::string_view record)
{
    // Only a named field is looked up, and a numbered field keeps the index read() set.
    if (m_context.options.field.number == 0) {
        const std::vector<std::string> names = m_splitter.fields(record);
        const auto found = std::find(names.begin(), names.end(), m_context.options.field.name);
        m_fieldMissing = found == names.end();
        // When the name is absent the index equals the count of names, but m_fieldMissing then
        // makes take() skip every line, so that index is never used.
        m_field = std::size_t(found - names.begin());
        // Reported once for the file, not for each of its lines, and only when the context carries
        // a report.
        if (m_fieldMissing && m_context.report)
            m_context.report->reportError(*m_context.location, m_context.steps.read,
                                          m_paths.back() + ": the header names no field " + fieldName() +
                                              "; none of its lines take part");
    }
    // The header goes to the rows whether or not the field was found; a returned difference is
    // raised as a failure in endFile.
    m_headerDiffers = m_context.rows.addHeader(m_paths.back(), std::string(record));
}

void FieldLineSampler::take(std::string_view record, std::uint64_t line)
{
    if (m_fieldMissing)
        return;
    std::string_view value;
    // A line too short to hold the field is refused with its field count, for example "no field 3
    // (the line has 2 fields)".
    if (!m_splitter.field(record, m_field, value)) {
        const std::size_t fields = m_splitter.count(record);
        refuseLine(line, "no field " + fieldName() + " (the line has " + std::to_string(fields) +
                             (fields == 1 ? " field)" : " fields)"));
        return;
    }
    // The kind may still refuse the value and fill m_reason, a member reused for every line.
    if (!takeLine(value, record, m_paths.size() - 1, line, m_reason))
        refuseLine(line, m_reason);
}

void FieldLineSampler::refuseLine(std::uint64_t line, const std::string &reason)
{
    // Counting goes on past ReportedLines so endFile can give the total; only the first 3 are
    // reported one by one.
    if (++m_refusedLines <= ReportedLines && m_context.report)
        m_context.report->reportError(*m_context.location, m_context.steps.read,
                                      m_paths.back() + ":" + std::to_string(line) + ": " + reason);
}

void FieldLineSampler::endFile(NumberedProcedure &procedure)
{
    // Only when more lines were refused than were named: with 5 refused, the 3 named are followed
    // by a failure saying 5 in all.
    if (m_refusedLines > ReportedLines)
        procedure.run(m_context.steps.read, [&] {
            throw Failure(Failure::InvalidCall, m_paths.back() + ": " + std::to_string(m_refusedLines) +
                                                    " lines in all took no part (the first " +
                                                    std::to_string(ReportedLines) + " are named above)");
        });
    // The file's lines still take part; only the difference is reported.
    if (m_headerDiffers)
        procedure.run(m_context.steps.add, [&] { throw Failure(Failure::InvalidCall, *m_headerDiffers); });
    // Each step runs in its own procedure.run, so handing over comes after the failures above are
    // raised.
    if (m_unit == Unit::EachFile)
        procedure.run(m_context.steps.add, [&] { handOver(); });
}

void FieldLineSampler::endRun(NumberedProcedure &procedure)
{
    // For the all-files unit the draws span every file and are handed over once, at the end of the
    // run.
    if (m_unit == Unit::AllFiles)
        procedure.run(m_context.steps.add, [&] { handOver(); });
}

void FieldLineSampler::addRows(std::vector<HeldLine> lines)
{
    // Input order is restored by sorting with HeldLine::before; otherwise the lines keep the order
    // the kind gave them.
    if (m_context.options.inOrder)
        std::sort(lines.begin(), lines.end(), HeldLine::before);
    for (HeldLine &line : lines)
        addRow(line);
}

void FieldLineSampler::addRow(HeldLine &line)
{
    // The held text is moved into the rows, leaving the HeldLine's text emptied; source maps back
    // to its path through m_paths.
    m_context.rows.addLine(std::move(line.text), m_paths[line.source], line.line);
}

void FieldLineSampler::addRow(std::string_view text, std::size_t source, std::uint64_t line)
{
    m_context.rows.addLine(text, m_paths[source], line);
}
