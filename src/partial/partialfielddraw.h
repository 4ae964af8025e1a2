#pragma once

#include "draw/groupeddraws.h"
#include "partial/partialoptions.h"
#include "text/fieldsplitter.h"
#include "text/linetaker.h"
#include "text/recordtaker.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RangeLineReader;

// The draw of a partition sampled by a field, as a partial keeps it for a merge. Every line's random key is a hash
// of the seed with the line's place (its first byte in a split range, its number in a whole file), so that a split
// gives each line the same key however the input is cut, and the merge of the ranges is the very draw of one range
// over everything: K lines of each group with the smallest keys (--group-by), the K smallest keys -ln(u)/w
// (--weight), or every line of a key by its seeded hash (--key). Lines arrive from a range reader (a split) or a
// record reader (whole files, --csv too); a line that lacks the field or whose weight cannot be used takes no part
// and is noted for the report.
class PartialFieldDraw : public LineTaker, public RecordTaker
{
public:
    struct Kept
    {
        std::uint64_t key = 0;
        std::string value;
        std::string text;
        std::size_t source = 0;
        std::uint64_t place = 0;
    };
    // A line left out: its place in the source read, and why; place is none for a whole file's header.
    struct Refusal
    {
        std::optional<std::uint64_t> place;
        std::string reason;
    };

    explicit PartialFieldDraw(const PartialOptions &options);

    // The next source read (an index the partial sampler gives what it reads) of the listed file at index file
    // (0-based in list order, the same in every partition); reader gives the lines' offsets in a split, none for
    // whole files read by records. The field is found by number, or in the header given.
    void beginSource(std::size_t source, std::uint64_t file, const RangeLineReader *reader);
    void useHeader(std::string_view header);

    std::uint64_t linesToPass() const override { return 0; }
    void pass(std::uint64_t) override {}
    void take(std::string &&text, std::uint64_t place) override;
    void takeHeader(std::string_view record) override;
    void take(std::string_view record, std::uint64_t line) override;

    // The header record of the whole file just read, when it had one.
    const std::optional<std::string> &header() const { return m_header; }
    // The lines of the source under way left out, the first few of them, and how many in all.
    const std::vector<Refusal> &refusals() const { return m_refusals; }
    std::uint64_t refusedLines() const { return m_refused; }
    std::uint64_t seen() const { return m_seen; }
    // The kept lines, in the order the partial holds them (see PartialSample::lines), one by one; the draw is
    // left empty. Throws Failure when the grouped lines spilled to a temporary file cannot be read back.
    void takeKept(const std::function<void(Kept &)> &each);
    std::vector<Kept> takeKept();

    // A uniform 64-bit key of the line at position of file for seed.
    static std::uint64_t lineKey(std::uint64_t seed, std::uint64_t file, std::uint64_t position);

private:
    void offer(std::string_view record, std::uint64_t place, std::uint64_t position);
    void refuse(std::optional<std::uint64_t> place, std::string reason);
    std::string fieldName() const;

    PartialOptions m_options;
    FieldSplitter m_splitter;
    std::uint64_t m_bound = 0;
    const RangeLineReader *m_reader = nullptr;
    std::size_t m_source = 0;
    std::uint64_t m_file = 0;
    std::size_t m_field = 0;
    bool m_fieldMissing = false;
    std::optional<std::string> m_header;
    std::vector<Refusal> m_refusals;
    std::uint64_t m_refused = 0;
    std::uint64_t m_seen = 0;

    // --group-by: each group's K smallest keys, their lines spilled to temporary files past a memory limit, so
    // that a million groups take no more memory than their keys.
    std::optional<GroupedDraws> m_groups;
    // --weight and --key -n: a max-heap of the K smallest keys.
    std::vector<Kept> m_heap;
    // --key -n: the lines of the kept keys, by (hash, key); --key --prob: the kept lines.
    std::map<std::pair<std::uint64_t, std::string>, std::vector<Kept>> m_keys;
    std::vector<Kept> m_lines;
};
