// A saved line index, as the index cache reads it. An odd selector seals the text (its end line made right); the
// bytes after a record separator are the indexed file's, so that an index that parses is also used the way a
// pick uses a trusted one: lines are looked up in a file that need not hold what was counted.
#include "core/texthash.h"
#include "fuzzinput.h"
#include "fuzztarget.h"
#include "indexprobe.h"
#include "saved/lineindexfile.h"

namespace {

std::string sealed(std::string_view text)
{
    const std::size_t end = text.rfind("\nend ");
    const std::string_view body = text.substr(0, end == std::string_view::npos ? text.size() : end);
    return std::string(body) + "\nend " + TextHash::hexText(TextHash::of(body)) + "\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::vector<std::string_view> parts = input.parts(2);
    const std::string text = input.selector() & 1 ? sealed(parts[0]) : std::string(parts[0]);
    const std::optional<LineIndexFile::Saved> saved = LineIndexFile::parse(text);
    if (!saved)
        return 0;
    fuzzPromise(LineIndexFile::fits(saved->index), "a parsed index fits the format");
    fuzzPromise(saved->index.lineFeeds <= saved->index.size, "a parsed index has no more line feeds than bytes");
    for (std::size_t i = 1; i < saved->index.checkpoints.size(); ++i)
        fuzzPromise(saved->index.checkpoints[i - 1].lineFeedsBefore <= saved->index.checkpoints[i].lineFeedsBefore,
                    "a parsed index's checkpoints rise");

    const std::optional<LineIndexFile::Saved> again = LineIndexFile::parse(LineIndexFile::format(*saved));
    fuzzPromise(again.has_value(), "a written index is read back");
    fuzzPromise(again->realPath == saved->realPath && again->identity == saved->identity &&
                    again->head == saved->head && again->tail == saved->tail &&
                    IndexProbe::sameIndex(again->index, saved->index),
                "an index read back is the same");

    IndexProbe::lookUp(saved->index, parts.size() > 1 ? parts[1] : std::string_view());
    return 0;
}
