/*
 * Writes a partial in its text form through the output callback, in three steps. begin sends the
 * first line, then the cover, seen, header and window records. line sends one record per kept
 * line, and end sends the record count and the checksum. The first line and every record are
 * folded into m_checksum in the order they go out, so the checksum covers exactly the bytes sent
 * before the end line. begin resets the count and the checksum, so one writer can write several
 * partials one after another, each from begin to end.
 */
#include "partial/partialtextwriter.h"

#include "core/texthash.h"
#include "partial/partialtext.h"

namespace {

constexpr std::string_view Magic = "kestrand-partial";

// Empty for line sampling, so its first line holds only the options every partial has. The field
// kinds append by, field, delimiter, csv and hash-seed.
std::string fieldOptions(const PartialSample &sample)
{
    switch (sample.kind) {
    case PartialSample::Kind::Lines:
        return "";
    case PartialSample::Kind::GroupBy:
    case PartialSample::Kind::Weight:
    case PartialSample::Kind::Key:
        break;
    }
    const char *by = sample.kind == PartialSample::Kind::GroupBy ? "group"
                     : sample.kind == PartialSample::Kind::Weight ? "weight"
                                                                  : "key";
    // A field given by name is escaped because it may hold any bytes, while a field number is
    // written as it is. substr(14) keeps only the tail of hexText's text for the one delimiter
    // byte.
    return std::string(" by=") + by + " field=" + (sample.fieldNamed ? PartialText::escape(sample.field) : sample.field) +
           " delimiter=" + TextHash::hexText(std::uint8_t(sample.delimiter)).substr(14) +
           " csv=" + (sample.csv ? "1" : "0") + " hash-seed=" + std::to_string(sample.hashSeed);
}

} // namespace

PartialTextWriter::PartialTextWriter(std::function<void(std::string_view)> output) : m_output(std::move(output))
{
}

void PartialTextWriter::begin(const PartialSample &sample)
{
    // Reset here so that each partial written by the same writer starts its count and checksum
    // fresh.
    m_records = 0;
    m_checksum = PartialText::ChecksumStart;
    m_keys = PartialText::keyed(sample);
    m_values = PartialText::valued(sample);
    m_withSource = sample.withSource;
    // prob is '-' when no probability is set, and split is '-' when splitParts is 0. Otherwise
    // split is parts:bytes:files, so 3 parts over 1000 bytes of 2 files give split=3:1000:2.
    const std::string first =
        std::string(Magic) + " " + std::to_string(PartialText::Version) + " line-all count=" +
        std::to_string(sample.count) + " prob=" + (sample.probability.empty() ? "-" : sample.probability) +
        " skip-empty=" + (sample.skipEmpty ? "1" : "0") + " with-source=" + (sample.withSource ? "1" : "0") +
        " header=" + (sample.header ? "1" : "0") + " split=" +
        (sample.splitParts == 0 ? "-"
                                : std::to_string(sample.splitParts) + ":" + std::to_string(sample.splitBytes) + ":" +
                                      std::to_string(sample.splitFiles)) +
        fieldOptions(sample) + "\n";
    // The first line is hashed but not counted, so end's count covers only the records after it.
    m_checksum = PartialText::checksum(first, m_checksum);
    m_output(first);
    for (const std::string &cover : sample.covers)
        record("cover " + cover);
    record("seen " + std::to_string(sample.seen));
    if (sample.hasHeader)
        record("header " + PartialText::escape(sample.headerPath) + " " + PartialText::escape(sample.headerText));
    for (const PartialSample::ReadRange &range : sample.ranges)
        record("window " + std::to_string(range.file) + " " + PartialText::escape(range.path) + " " +
               std::to_string(range.bytes.begin) + " " + std::to_string(range.bytes.end) + " " +
               std::to_string(range.lines));
}

void PartialTextWriter::line(const PartialSample::Line &line)
{
    std::string text = "line ";
    // Whether a key and a value are written was fixed in begin from the sample, so every line of
    // one partial has the same shape.
    text += m_keys ? TextHash::hexText(line.key) : std::string("-");
    text += ' ';
    if (m_values)
        text.append(PartialText::escape(line.value)).append(" ");
    if (m_withSource) {
        text.append(PartialText::escape(line.path)).append(" ");
        // A line number of 0 means the line has no number, so its place is written as
        // @file:from:place instead.
        if (line.number != 0)
            text.append(std::to_string(line.number));
        else
            text.append("@")
                .append(std::to_string(line.file))
                .append(":")
                .append(std::to_string(line.from))
                .append(":")
                .append(std::to_string(line.place));
        text += ' ';
    }
    text += PartialText::escape(line.text);
    record(text);
}

void PartialTextWriter::end()
{
    // The end line itself is neither counted nor hashed: the reader checks it against the bytes
    // before it.
    m_output("end " + std::to_string(m_records) + " " + TextHash::hexText(m_checksum) + "\n");
}

void PartialTextWriter::record(const std::string &text)
{
    // m_record is reused between calls so that its capacity is kept. The LF is part of what is
    // hashed.
    m_record.assign(text).push_back('\n');
    m_checksum = PartialText::checksum(m_record, m_checksum);
    m_output(m_record);
    ++m_records;
}
