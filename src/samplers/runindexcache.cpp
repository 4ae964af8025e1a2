/*
 * Gives a run its saved indexes, or null when the options turn them off.
 */
#include "samplers/runindexcache.h"

#include "core/errorreport.h"
#include "platform/userfolders.h"
#include "samplers/pickoptions.h"

std::unique_ptr<LineIndexCache> RunIndexCache::open(const SamplerContext &context)
{
    if (!context.options.useIndex)
        return nullptr;
    auto cache = std::make_unique<LineIndexCache>(UserFolders::cacheFolder());
    // The callback copies the report and location pointers, so both must outlive the cache; with
    // no location the error names an empty place.
    if (context.report)
        cache->tellDamage([report = context.report, location = context.location,
                           step = context.steps.read](const std::string &message) {
            report->reportError(location ? *location : std::string(), step, message);
        });
    return cache;
}
