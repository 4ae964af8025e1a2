#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>

// The raw listings of folders the walk read, kept until the folder's files are listed, so that a tree is read from
// the disk once and not twice. A kept listing is handed out only while the folder provably has not changed since:
// it is kept only when the folder's times were already some way in the past when it was read (so any later change
// gives them a new value, whatever the file system's time granularity), only on the local file systems that keep
// those times faithfully, and it is checked against a fresh look at the folder when it is taken. Anything else
// reads the folder again, exactly as if nothing had been kept.
class SettledListings
{
public:
    struct Listing
    {
        std::string names; // each name followed by '\0', in the order the file system gave them
        std::string types; // one d_type for each name
    };

    // Keeps the listing of folder, whose descriptor is descriptor and which looked as info says when the listing
    // began at started (CLOCK_REALTIME). Nothing is kept when the folder cannot be trusted to show a change.
    static void keep(const std::string &folder, int descriptor, const struct stat &info, const timespec &started,
                     Listing &&listing);
    // The listing kept for folder, taken out of the store, when the folder still looks as it did when it was read.
    static std::optional<Listing> take(const std::string &folder);
    // Whether listings of folders on the file system of this open folder are ever kept.
    static bool keepsListingsOn(int descriptor);
    // Forgets every kept listing.
    static void clear();
};
