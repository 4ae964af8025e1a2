// --merge of two or more fuzzed partials: each part of the input is one partial file (sealed when the selector is
// odd), added to the merger as the merge command adds them, then merged with the partials' K or a smaller -n
// (the selector's next bits). The merged partial keeps at most what was asked (by a field: per group, or the
// lines of that many keys), is written and read back, and fits a later merge as the partials it came from did.
#include "fuzzinput.h"
#include "fuzztarget.h"
#include "partial/partialmerger.h"
#include "partial/partialtext.h"
#include "partialseal.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    PartialMerger merger;
    std::uint64_t seen = 0;
    std::uint64_t kept = 0;
    std::set<std::string> keptValues;
    std::set<std::pair<std::uint64_t, std::string>> keptKeys;
    for (const std::string_view part : input.parts(8)) {
        const std::string text = input.selector() & 1 ? PartialSeal::seal(part) : std::string(part);
        std::vector<PartialSample> samples;
        try {
            samples = PartialText::read(text);
        } catch (const std::runtime_error &) {
            return 0;
        }
        for (PartialSample &sample : samples) {
            const std::uint64_t sampleSeen = sample.seen;
            const std::uint64_t sampleKept = sample.lines.size();
            const std::vector<PartialSample::Line> lines = sample.lines;
            if (merger.add(std::move(sample), "part"))
                return 0;
            seen += sampleSeen;
            kept += sampleKept;
            for (const PartialSample::Line &line : lines) {
                keptValues.insert(line.value);
                keptKeys.insert({line.key, line.value});
            }
        }
    }
    if (merger.empty())
        return 0;
    const PartialSample &first = merger.first();
    const bool byCount = first.probability.empty();
    // As the merge command asks: the partials' K, or a smaller -n.
    const std::uint64_t count = (input.selector() & 2) && first.count > 0 ? first.count / 2 : first.count;
    merger.headerNotes();
    PartialSample merged = merger.merged(count);
    if (first.kind == PartialSample::Kind::GroupBy) {
        std::map<std::string, std::uint64_t> groups;
        for (std::size_t i = 0; i < merged.lines.size(); ++i) {
            const std::string &value = merged.lines[i].value;
            fuzzPromise(i == 0 || value == merged.lines[i - 1].value || !groups.count(value),
                        "a merged group's lines come together");
            fuzzPromise(++groups[value] <= count, "a merged group is no larger than asked");
        }
        fuzzPromise(groups.size() == (count > 0 ? keptValues.size() : 0),
                    "a merged sample keeps every group that was kept");
    } else if (first.kind == PartialSample::Kind::Key && byCount) {
        std::set<std::pair<std::uint64_t, std::string>> keys;
        for (const PartialSample::Line &line : merged.lines)
            keys.insert({line.key, line.value});
        fuzzPromise(keys.size() == std::min<std::uint64_t>(count, keptKeys.size()),
                    "a merged sample keeps the lines of as many keys as asked of those kept");
    } else if (byCount) {
        fuzzPromise(merged.lines.size() <= count, "a merged sample is no larger than asked");
        fuzzPromise(merged.lines.size() == std::min(count, kept),
                    "a merged sample keeps what was asked of what was kept");
    } else {
        fuzzPromise(merged.lines.size() == kept, "a merge by probability keeps every kept line");
    }
    fuzzPromise(merged.seen == seen, "a merged sample saw the lines its partials saw");
    PartialSample resolved = merged;
    PartialMerger::resolveNumbers(resolved);
    for (std::size_t i = 0; i < resolved.lines.size(); ++i)
        fuzzPromise(resolved.lines[i].text == merged.lines[i].text, "resolving line numbers keeps the lines");

    // --merge --partial writes the merged partial; a later merge reads it and takes it as whole.
    std::vector<PartialSample> again;
    try {
        again = PartialText::read(PartialText::write(merged));
    } catch (const std::runtime_error &) {
        fuzzPromise(false, "a merged partial is read back");
    }
    fuzzPromise(again.size() == 1, "a merged partial is read back as one");
    PartialMerger later;
    fuzzPromise(!later.add(std::move(again.front()), "merged"), "a merged partial fits a later merge");
    return 0;
}
