#include "filelist/settledlistings.h"

#include <algorithm>
#include <cstdint>
#include <linux/magic.h>
#include <mutex>
#include <sys/statfs.h>
#include <unordered_map>

namespace {
// How far in the past a folder's times must lie when its reading begins. A later change then stamps the folder
// with a time that differs from the kept one, even where the clock the file system stamps with lags the fine
// one by a tick. Times with no fraction of a second may come from a file system that keeps whole seconds only.
constexpr std::int64_t SettledNanoseconds = 250'000'000;
constexpr std::int64_t SettledWholeSecondsNanoseconds = 3'000'000'000;
// The listings of a whole walk wait here at once; a walk of millions of files keeps what fits and reads the rest
// twice.
constexpr std::size_t MaxKeptBytes = 16u << 20;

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

bool sameFolder(const struct stat &kept, const struct stat &now)
{
    return kept.st_dev == now.st_dev && kept.st_ino == now.st_ino &&
           nanoseconds(kept.st_mtim) == nanoseconds(now.st_mtim) &&
           nanoseconds(kept.st_ctim) == nanoseconds(now.st_ctim);
}

struct Kept
{
    struct stat info;
    SettledListings::Listing listing;
};

struct Store
{
    std::mutex mutex;
    std::unordered_map<std::string, Kept> listings;
    std::size_t bytes = 0;
    // Whether each device seen keeps faithful times: asked once per device, not once per folder.
    std::unordered_map<dev_t, bool> faithfulDevices;
};

Store &store()
{
    static Store instance;
    return instance;
}

std::size_t sizeOf(const SettledListings::Listing &listing)
{
    return listing.names.size() + listing.types.size();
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
    if (!device->second || kept.bytes + sizeOf(listing) > MaxKeptBytes)
        return;
    auto [place, added] = kept.listings.try_emplace(folder);
    if (!added)
        kept.bytes -= sizeOf(place->second.listing);
    kept.bytes += sizeOf(listing);
    place->second = Kept{info, std::move(listing)};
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
    Kept taken = std::move(found->second);
    kept.listings.erase(found);
    kept.bytes -= sizeOf(taken.listing);
    lock.unlock();
    struct stat now
    {
    };
    if (::stat(folder.c_str(), &now) != 0 || !sameFolder(taken.info, now))
        return std::nullopt;
    return std::move(taken.listing);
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
    kept.bytes = 0;
}
