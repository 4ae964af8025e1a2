// --merge of two or more fuzzed partials: each part of the input is one partial file (sealed when the selector is
// odd), added to the merger as the merge command adds them, then merged with the partials' K or a smaller -n
// (the selector's next bits). The merged partial keeps at most what was asked, is written and read back, and
// fits a later merge as the partials it came from did.
#include "fuzzinput.h"
#include "fuzztarget.h"
#include "partial/partialmerger.h"
#include "partial/partialtext.h"
#include "partialseal.h"

#include <algorithm>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    PartialMerger merger;
    std::uint64_t seen = 0;
    std::uint64_t kept = 0;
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
            if (merger.add(std::move(sample), "part"))
                return 0;
            seen += sampleSeen;
            kept += sampleKept;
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
    if (byCount) {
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
