/*
 * Turns partial samples into text and back. A partial is a first line of space-separated options,
 * then records one per line, then "end COUNT CHECKSUM". write() feeds the sample to
 * PartialTextWriter (begin, each line, end) and collects what it emits into one string. read()
 * walks any number of partials laid end to end: for each it checks the marker, the version and the
 * field count, then the end line's checksum and record count before it parses the options and
 * records. Text fields start with '=' and escape every space, control byte, DEL, backslash and
 * non-UTF-8 byte. keyed() and valued() decide which fields a line record has.
 */
#include "partial/partialtext.h"

#include "partial/partialtextwriter.h"

#include "core/texthash.h"
#include "core/utf8text.h"

#include <charconv>
#include <stdexcept>

namespace {

// The marker that must be the first field of each partial's first line.
constexpr std::string_view Magic = "kestrand-partial";

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

std::uint64_t number(std::string_view text, int base = 10)
{
    std::uint64_t value = 0;
    // An empty text, any character that is not a digit of base, trailing characters and overflow
    // are all refused. For example, "12a" in base 10 stops at 'a' and fails. A sign or a "0x"
    // prefix is not accepted either.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        fail(std::string("'").append(text).append("' is not a number"));
    return value;
}

std::string unescape(std::string_view field)
{
    // The leading '=' tells text apart from numbers, for example a named field from a numbered
    // one. A raw byte at or below 0x20, or DEL, is refused, because escape() never writes one.
    // Bytes of 0x80 and above pass through raw.
    if (field.empty() || field[0] != '=')
        fail("a text field does not start with '='");
    std::string bytes;
    for (std::size_t i = 1; i < field.size(); ++i) {
        const char c = field[i];
        if (std::uint8_t(c) <= 0x20 || c == 0x7f)
            fail("a text field holds a raw control byte");
        if (c != '\\') {
            bytes += c;
        } else if (i + 1 < field.size() && field[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (i + 3 < field.size() && field[i + 1] == 'x') {
            // The test i + 3 < size ensures both hex digits are present, and number() refuses any
            // that are not hex. For example, "=a\x20b" reads back as "a b".
            bytes += char(number(field.substr(i + 2, 2), 16));
            i += 3;
        } else {
            fail("a text field holds a broken escape");
        }
    }
    return bytes;
}

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    // The line is split at each single space and empty fields are kept. Because the loop runs
    // while at <= size, "a  b" gives "a", "", "b", a trailing space gives a trailing empty field,
    // and an empty line gives one empty field, so fields[0] always exists.
    while (at <= line.size()) {
        const std::size_t space = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    return fields;
}

void expectFields(const std::vector<std::string_view> &fields, std::size_t count)
{
    // The record is named by its first field, which fieldsOf() always provides.
    if (fields.size() != count)
        fail("a '" + std::string(fields[0]) + "' record has " + std::to_string(fields.size()) + " fields, not " +
             std::to_string(count));
}

// The options of the first line, in their fixed order.
void readOptions(const std::vector<std::string_view> &fields, PartialSample &sample)
{
    const auto value = [&](std::size_t index, std::string_view name) {
        const std::string_view field = fields[index];
        if (field.substr(0, name.size() + 1) != std::string(name) + "=")
            fail("the first line lacks " + std::string(name));
        return field.substr(name.size() + 1);
    };
    const auto flag = [&](std::size_t index, std::string_view name) {
        const std::string_view text = value(index, name);
        if (text != "0" && text != "1")
            fail(std::string(name) + " is neither 0 nor 1");
        return text == "1";
    };
    // The positions are fixed: 0 is the marker, 1 the version, 2 the mode, 3 to 8 the options
    // every partial has, and 9 to 13 the field options. read() lets this through only with 9 or 14
    // fields, so every index used here exists.
    if (fields[2] != "line-all")
        fail("mode '" + std::string(fields[2]) + "' is not line-all");
    sample.count = number(value(3, "count"));
    const std::string_view probability = value(4, "prob");
    // A "-" stands for no probability, which is kept as empty text, just as the split field uses
    // "-" for whole inputs.
    sample.probability = probability == "-" ? "" : std::string(probability);
    sample.skipEmpty = flag(5, "skip-empty");
    sample.withSource = flag(6, "with-source");
    sample.header = flag(7, "header");
    const std::string_view split = value(8, "split");
    // The split is written as N:BYTES:FILES. When no ':' is found, the second find also returns
    // npos, so the check below catches both cases.
    if (split != "-") {
        const std::size_t first = split.find(':');
        const std::size_t second = split.find(':', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos)
            fail("split is not N:BYTES:FILES");
        sample.splitParts = number(split.substr(0, first));
        sample.splitBytes = number(split.substr(first + 1, second - first - 1));
        sample.splitFiles = number(split.substr(second + 1));
    }
    // Partials of lines sampled by a field say how after the options every partial has.
    if (fields.size() == 9)
        return;
    const std::string_view by = value(9, "by");
    if (by == "group")
        sample.kind = PartialSample::Kind::GroupBy;
    else if (by == "weight")
        sample.kind = PartialSample::Kind::Weight;
    else if (by == "key")
        sample.kind = PartialSample::Kind::Key;
    else
        fail("by '" + std::string(by) + "' is none of group, weight and key");
    const std::string_view field = value(10, "field");
    // The number is parsed and written back, so "007" is stored as "7" and compares equal to a
    // partial that wrote "7".
    sample.fieldNamed = !field.empty() && field[0] == '=';
    sample.field = sample.fieldNamed ? unescape(field) : std::to_string(number(field));
    if (!sample.fieldNamed && sample.field == "0")
        fail("field 0: fields are numbered from 1");
    const std::string_view delimiter = value(11, "delimiter");
    // The delimiter is exactly one byte as two hex digits; for example, "09" is a tab.
    if (delimiter.size() != 2)
        fail("delimiter is not two hex digits");
    sample.delimiter = char(number(delimiter, 16));
    sample.csv = flag(12, "csv");
    sample.hashSeed = number(value(13, "hash-seed"));
    // These checks apply only to partials by a field; a 9-field partial of plain lines may still
    // carry a probability.
    if (sample.kind != PartialSample::Kind::Key && sample.hashSeed != 0)
        fail("a hash seed belongs to partials by key");
    if (sample.kind != PartialSample::Kind::Key && !sample.probability.empty())
        fail("only partials by key keep lines by probability");
}

} // namespace

// The FNV-1a 64-bit step: each byte is XORed in and then multiplied by the FNV prime. Because the
// hash to start from is passed in, pieces of text can be hashed one after another.
std::uint64_t PartialText::checksum(std::string_view bytes, std::uint64_t hash)
{
    // FNV-1a, which goes on from where the bytes before left it.
    for (const char c : bytes)
        hash = (hash ^ std::uint8_t(c)) * 0x100000001b3ULL;
    return hash;
}

std::string PartialText::escape(std::string_view bytes)
{
    std::string text = "=";
    std::size_t at = 0;
    // A byte of 0x80 or above that begins a valid UTF-8 sequence is copied raw along with the
    // whole sequence. A byte that does not falls through and is written as \x and two hex digits,
    // as are space, control bytes and DEL. A backslash is doubled, so "a\b" becomes "=a\\b".
    while (at < bytes.size()) {
        const std::uint8_t c = std::uint8_t(bytes[at]);
        if (c >= 0x80) {
            std::size_t next = at;
            bool valid = false;
            Utf8Text::decodeNext(bytes, next, valid);
            if (valid) {
                text.append(bytes.substr(at, next - at));
                at = next;
                continue;
            }
        }
        if (c == '\\')
            text += "\\\\";
        else if (c <= 0x20 || c == 0x7f || c >= 0x80)
            text += "\\x" + TextHash::hexText(c).substr(14);
        else
            text += char(c);
        ++at;
    }
    return text;
}

bool PartialText::keyed(const PartialSample &sample)
{
    // A line carries a hex key unless it was kept by probability; lines by --key always carry
    // their hash, even under a probability.
    return sample.probability.empty() || sample.kind == PartialSample::Kind::Key;
}

bool PartialText::valued(const PartialSample &sample)
{
    // Only --group-by and --key lines carry a value field.
    return sample.kind == PartialSample::Kind::GroupBy || sample.kind == PartialSample::Kind::Key;
}

std::string PartialText::write(const PartialSample &sample)
{
    std::string text;
    // The writer's output is collected into one string, in the order begin, each line, end.
    PartialTextWriter writer([&text](std::string_view bytes) { text.append(bytes); });
    writer.begin(sample);
    for (const PartialSample::Line &line : sample.lines)
        writer.line(line);
    writer.end();
    return text;
}

namespace {

// One record after the first line, into sample.
void readRecord(const std::vector<std::string_view> &fields, PartialSample &sample)
{
    // Record fields: "cover KIND NAME", "seen N", "header PATH TEXT", "window FILE PATH BEGIN END
    // LINES", and "line KEY [VALUE] [PATH WHERE] TEXT".
    const std::string_view kind = fields[0];
    if (kind == "cover") {
        expectFields(fields, 3);
        // A merge orders and checks split ranges by their numbers: a cover that names one must hold a number,
        // and only a split partial names ranges.
        if (fields[1] == "split" || fields[1] == "partition") {
            // Because the options are read first, splitParts is already known. A partial with no
            // split has splitParts 0, so any split cover it holds is refused. A "run" cover's name
            // is not checked.
            const std::uint64_t place = number(fields[2]);
            if (fields[1] == "split" && place >= sample.splitParts)
                fail("it names range " + std::string(fields[2]) + " of a split into " +
                     std::to_string(sample.splitParts));
        }
        sample.covers.push_back(std::string(fields[1]) + " " + std::string(fields[2]));
    } else if (kind == "seen") {
        expectFields(fields, 2);
        sample.seen = number(fields[1]);
    } else if (kind == "header") {
        expectFields(fields, 3);
        sample.hasHeader = true;
        sample.headerPath = unescape(fields[1]);
        sample.headerText = unescape(fields[2]);
    } else if (kind == "window") {
        expectFields(fields, 6);
        sample.ranges.push_back(
            {number(fields[1]), unescape(fields[2]), {number(fields[3]), number(fields[4])}, number(fields[5])});
    } else if (kind == "line") {
        // The field count is 3, plus 1 for a value, plus 2 with sources. For example, a --key
        // partial with sources has 6 fields. The text is always the last field, whatever the
        // others are.
        const std::size_t valued = PartialText::valued(sample) ? 1 : 0;
        expectFields(fields, (sample.withSource ? 5 : 3) + valued);
        PartialSample::Line line;
        if (PartialText::keyed(sample))
            line.key = number(fields[1], 16);
        else if (fields[1] != "-")
            fail("a line kept by probability has a key");
        if (valued)
            line.value = unescape(fields[2]);
        line.text = unescape(fields.back());
        if (sample.withSource) {
            line.path = unescape(fields[2 + valued]);
            const std::string_view where = fields[3 + valued];
            // "@FILE:FROM:PLACE" leaves the number pending for a merge to work out; otherwise the
            // field is a real line number, which starts at 1.
            if (!where.empty() && where[0] == '@') {
                const std::size_t first = where.find(':');
                const std::size_t second = where.find(':', first + 1);
                if (first == std::string_view::npos || second == std::string_view::npos)
                    fail("a pending line number is not @FILE:FROM:PLACE");
                line.file = number(where.substr(1, first - 1));
                line.from = number(where.substr(first + 1, second - first - 1));
                line.place = number(where.substr(second + 1));
            } else {
                line.number = number(where);
                if (line.number == 0)
                    fail("a line number is 0");
            }
        }
        sample.lines.push_back(std::move(line));
    } else {
        fail("unknown record '" + std::string(kind) + "'");
    }
}

} // namespace

std::vector<PartialSample> PartialText::read(std::string_view text)
{
    std::vector<PartialSample> samples;
    std::size_t at = 0;
    // Partials may follow one another in one text; start marks the first byte of the current one,
    // where its checksum begins.
    while (at < text.size()) {
        const std::size_t start = at;
        // Every line must end in a line feed, so text that stops without one counts as cut short.
        const auto nextLine = [&]() -> std::string_view {
            const std::size_t feed = text.find('\n', at);
            if (feed == std::string_view::npos)
                fail("the text ends inside a line: the partial was cut short");
            const std::string_view line = text.substr(at, feed - at);
            at = feed + 1;
            return line;
        };
        const std::vector<std::string_view> first = fieldsOf(nextLine());
        if (first[0] != Magic)
            fail("this is not a kestrand partial (it does not start with '" + std::string(Magic) + "')");
        if (first.size() < 2 || first[1] != std::to_string(Version))
            fail("the partial is of format version " + std::string(first.size() > 1 ? first[1] : "?") +
                 "; this program reads version " + std::to_string(Version));
        // Only 14 fields (with the field options) or 9 fields (without them) are accepted.
        if (first.size() != 14)
            expectFields(first, 9);
        // The end and the checksum first, so that damage anywhere is told as damage.
        std::vector<std::string_view> records;
        for (;;) {
            // Every line up to the first one starting with "end " is a record. The checksum covers
            // the partial from its first byte through the line feed just before the end line.
            const std::size_t lineStart = at;
            const std::string_view line = nextLine();
            if (line.substr(0, 4) != "end ") {
                records.push_back(line);
                continue;
            }
            const std::vector<std::string_view> fields = fieldsOf(line);
            expectFields(fields, 3);
            // The checksum is read as hex and the record count as decimal.
            if (number(fields[2], 16) != checksum(text.substr(start, lineStart - start)))
                fail("the checksum does not match: the partial was changed or damaged");
            if (number(fields[1]) != records.size())
                fail("the end counts " + std::string(fields[1]) + " records, not " + std::to_string(records.size()));
            break;
        }
        PartialSample sample;
        readOptions(first, sample);
        for (const std::string_view record : records)
            readRecord(fieldsOf(record), sample);
        samples.push_back(std::move(sample));
    }
    // An empty text holds no partial at all and is refused.
    if (samples.empty())
        fail("it holds no partial");
    return samples;
}
