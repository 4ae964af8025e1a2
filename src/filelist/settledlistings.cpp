#include "filelist/settledlistings.h"

#include "core/memoryblock.h"

#include <algorithm>
#include <cstdint>
#include <linux/magic.h>
#include <mutex>
#include <sys/statfs.h>
#include <unordered_map>
#include <vector>

namespace {
// How far in the past a folder's times must lie when its reading begins. A later change then stamps the folder
// with a time that differs from the kept one, even where the clock the file system stamps with lags the fine
// one by a tick. Times with no fraction of a second may come from a file system that keeps whole seconds only.
constexpr std::int64_t SettledNanoseconds = 250'000'000;
constexpr std::int64_t SettledWholeSecondsNanoseconds = 3'000'000'000;
// The listings of a whole walk wait here at once; a walk of millions of files keeps what fits and reads the rest
// twice.
constexpr std::size_t MaxKeptBytes = 16u << 20;
// The store's block starts at the size from which it is mapped in huge pages.
constexpr std::size_t FirstBlockBytes = 1u << 20;

std::int64_t nanoseconds(const timespec &time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A folder's modification time moves with every name added, removed or renamed in it, its change time with its
// permissions; on these file systems both are stamped by this machine's clock.
bool keepsFaithfulTimes(long type)
{
    switch (static_cast<unsigned long>(type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

bool settledBefore(const struct stat &info, const timespec &started)
{
    const bool wholeSeconds = info.st_mtim.tv_nsec == 0 || info.st_ctim.tv_nsec == 0;
    const std::int64_t needed = wholeSeconds ? SettledWholeSecondsNanoseconds : SettledNanoseconds;
    const std::int64_t latest = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    return nanoseconds(started) - latest >= needed;
}

// What a later look at the folder is compared with.
struct Seen
{
    dev_t device;
    ino_t inode;
    std::int64_t modified;
    std::int64_t changed;

    explicit Seen(const struct stat &info)
        : device(info.st_dev), inode(info.st_ino), modified(nanoseconds(info.st_mtim)),
          changed(nanoseconds(info.st_ctim))
    {
    }
    bool operator==(const Seen &) const = default;
};

// A kept listing: its names, then its types, in the store's one block.
struct Kept
{
    Seen seen;
    std::size_t at;
    std::size_t namesSize;
    std::size_t count;
};

struct Store
{
    std::mutex mutex;
    std::unordered_map<std::string, Kept> listings;
    // Every kept listing's bytes, one after another, until the last is taken. One block, in huge pages once it is
    // large (MemoryBlock): a walk's thousand listings add no page faults to the heap.
    std::vector<char, MemoryBlock::Allocator<char>> bytes;
    // Whether each device seen keeps faithful times: asked once per device, not once per folder.
    std::unordered_map<dev_t, bool> faithfulDevices;
};

Store &store()
{
    static Store instance;
    return instance;
}
} // namespace

void SettledListings::keep(const std::string &folder, int descriptor, const struct stat &info, const timespec &started,
                           Listing &&listing)
{
    if (!settledBefore(info, started))
        return;
    Store &kept = store();
    std::lock_guard<std::mutex> lock(kept.mutex);
    auto device = kept.faithfulDevices.find(info.st_dev);
    if (device == kept.faithfulDevices.end())
        device = kept.faithfulDevices.emplace(info.st_dev, keepsListingsOn(descriptor)).first;
    const std::size_t size = listing.names.size() + listing.types.size();
    if (!device->second || kept.bytes.size() + size > MaxKeptBytes)
        return;
    if (kept.bytes.size() + size > kept.bytes.capacity())
        kept.bytes.reserve(std::max({kept.bytes.size() + size, 2 * kept.bytes.capacity(), FirstBlockBytes}));
    const Kept entry{Seen(info), kept.bytes.size(), listing.names.size(), listing.types.size()};
    kept.bytes.insert(kept.bytes.end(), listing.names.begin(), listing.names.end());
    kept.bytes.insert(kept.bytes.end(), listing.types.begin(), listing.types.end());
    // A folder kept again leaves its older bytes unused until the store empties.
    kept.listings.insert_or_assign(folder, entry);
}

std::optional<SettledListings::Listing> SettledListings::take(const std::string &folder)
{
    Store &kept = store();
    std::unique_lock<std::mutex> lock(kept.mutex);
    if (kept.listings.empty())
        return std::nullopt;
    const auto found = kept.listings.find(folder);
    if (found == kept.listings.end())
        return std::nullopt;
    const Kept taken = found->second;
    kept.listings.erase(found);
    Listing listing;
    const char *bytes = kept.bytes.data() + taken.at;
    listing.names.assign(bytes, taken.namesSize);
    listing.types.assign(bytes + taken.namesSize, taken.count);
    if (kept.listings.empty())
        decltype(kept.bytes)().swap(kept.bytes);
    lock.unlock();
    struct stat now
    {
    };
    if (::stat(folder.c_str(), &now) != 0 || !(taken.seen == Seen(now)))
        return std::nullopt;
    return listing;
}

bool SettledListings::keepsListingsOn(int descriptor)
{
    struct statfs system
    {
    };
    return ::fstatfs(descriptor, &system) == 0 && keepsFaithfulTimes(long(system.f_type));
}

void SettledListings::clear()
{
    Store &kept = store();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.listings.clear();
    decltype(kept.bytes)().swap(kept.bytes);
}
