// The partial-sample parser, as --merge reads each partial. An odd selector seals the text first (its end lines
// made right), so that mutations reach the records behind the checksum.
#include "fuzzinput.h"
#include "fuzztarget.h"
#include "partial/partialtext.h"
#include "partialseal.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::string text = input.selector() & 1 ? PartialSeal::seal(input.rest()) : std::string(input.rest());
    std::vector<PartialSample> samples;
    try {
        samples = PartialText::read(text);
    } catch (const std::runtime_error &) {
        return 0;
    }
    fuzzPromise(!samples.empty(), "a partial that is read holds a sample");
    // What was read is written back and read again unchanged: a partial passed on by a merge survives the trip.
    for (const PartialSample &sample : samples) {
        const std::string written = PartialText::write(sample);
        std::vector<PartialSample> again;
        try {
            again = PartialText::read(written);
        } catch (const std::runtime_error &) {
            fuzzPromise(false, "a written partial is read back");
        }
        fuzzPromise(again.size() == 1, "a written partial is read back as one");
        fuzzPromise(PartialText::write(again.front()) == written, "a partial read back writes the same text");
    }
    return 0;
}
