// The saved line counts of small files, as the index cache reads them: the input is written to the counts file
// (sealed, its end line made right, when the selector is odd) and each stamp its lines name is looked up. A count
// that is found describes a file of its size, is used to look lines up in a file that need not hold what was
// counted, and survives a save that adds another file's count.
#include "core/texthash.h"
#include "fuzzinput.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "indexprobe.h"
#include "saved/linecountcache.h"
#include "text/linecounter.h"

#include <cstdio>

namespace {

std::string sealed(std::string_view text)
{
    const std::size_t end = text.rfind("end ");
    const std::string_view body = text.substr(0, end == std::string_view::npos ? text.size() : end);
    return std::string(body) + "end " + TextHash::hexText(TextHash::of(body)) + "\n";
}

// The stamps the text's lines start with, read as loosely as a person would.
std::vector<FileIdentity> stampsIn(std::string_view text)
{
    std::vector<FileIdentity> stamps;
    while (!text.empty() && stamps.size() < 16) {
        const std::size_t feed = std::min(text.find('\n'), text.size());
        const std::string line(text.substr(0, feed));
        text.remove_prefix(std::min(feed + 1, text.size()));
        unsigned long long device = 0, inode = 0, bytes = 0;
        long long modified = 0, modifiedNano = 0, changed = 0, changedNano = 0;
        if (std::sscanf(line.c_str(), "%llu %llu %llu %lld %lld %lld %lld", &device, &inode, &bytes, &modified,
                        &modifiedNano, &changed, &changedNano) == 7)
            stamps.push_back(FileIdentity{device, inode, bytes, modified, changed, std::uint32_t(modifiedNano),
                                          std::uint32_t(changedNano)});
    }
    return stamps;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::vector<std::string_view> parts = input.parts(2);
    const std::string text = input.selector() & 1 ? sealed(parts[0]) : std::string(parts[0]);
    const std::string file = FuzzScratch::write("counts", text);
    const std::vector<FileIdentity> stamps = stampsIn(text);
    LineCountCache cache(file);
    std::vector<std::pair<FileIdentity, LineIndex>> found;
    for (const FileIdentity &stamp : stamps) {
        std::optional<LineIndex> index = cache.find(stamp);
        if (!index)
            continue;
        const std::uint64_t blocks = (stamp.size + LineCounter::BufferSize - 1) / LineCounter::BufferSize;
        fuzzPromise(index->size == stamp.size && index->checkpoints.size() == blocks,
                    "a found count has a checkpoint per block of its file");
        fuzzPromise(index->lineFeeds <= index->size, "a found count has no more line feeds than bytes");
        IndexProbe::lookUp(*index, parts.size() > 1 ? parts[1] : std::string_view());
        found.emplace_back(stamp, std::move(*index));
    }

    // With the selector's second bit another file's count is remembered and saved beside them (a save syncs to
    // the disk, which costs more than all the rest); every count found before is found again.
    if (!(input.selector() & 2))
        return 0;
    const FileIdentity added{~0ULL, ~0ULL, 10, 1, 2, 3, 4};
    LineIndex addedIndex;
    addedIndex.size = 10;
    addedIndex.lineFeeds = 3;
    addedIndex.endsWithLineFeed = true;
    addedIndex.checkpoints.push_back({0, 0, LineIndex::NoLineFeed});
    addedIndex.identity = added;
    cache.remember(addedIndex);
    cache.save();
    LineCountCache reread(file);
    const std::optional<LineIndex> addedAgain = reread.find(added);
    fuzzPromise(addedAgain && IndexProbe::sameIndex(*addedAgain, addedIndex), "a saved count is found again");
    for (const auto &[stamp, index] : found) {
        if (stamp.sameFile(added))
            continue;
        const std::optional<LineIndex> again = reread.find(stamp);
        fuzzPromise(again && IndexProbe::sameIndex(*again, index), "a count kept by a save is found again");
    }
    return 0;
}
