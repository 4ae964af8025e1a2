/*
 * Loads the gzip inflater library at run time, once per process, and binds its three inflate
 * functions into one shared IgzipInflater. A failed load is remembered, so every later call throws
 * the same reason again.
 */
#include "input/igzipinflater.h"

#include <dlfcn.h>
#include <mutex>
#include <stdexcept>
#include <string>

#ifndef KESTRAND_IGZIP_LIBRARY
#define KESTRAND_IGZIP_LIBRARY "libisal.so.2"
#endif

namespace {

template <typename Function> void bind(void *library, const char *name, Function &function)
{
    // dlsym gives null for a symbol the library lacks, and the check then names the missing
    // function.
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function)
        throw std::runtime_error(std::string("the gzip library ") + KESTRAND_IGZIP_LIBRARY + " lacks " + name);
}

} // namespace

const IgzipInflater &IgzipInflater::load()
{
    static IgzipInflater functions;
    static std::string failure;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // The library stays loaded for the rest of the process: its functions are kept.
        void *library = ::dlopen(KESTRAND_IGZIP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char *why = ::dlerror();
            // dlerror can give null, and then the library's name is reported instead.
            failure = std::string("the gzip library cannot be loaded: ") + (why ? why : KESTRAND_IGZIP_LIBRARY);
            return;
        }
        try {
            bind(library, "isal_inflate_init", functions.initialise);
            bind(library, "isal_inflate_reset", functions.reset);
            bind(library, "isal_inflate", functions.inflate);
        } catch (const std::runtime_error &error) {
            failure = error.what();
        }
    });
    // The failure is checked outside call_once, so calls after the first also throw.
    if (!failure.empty())
        throw std::runtime_error(failure);
    return functions;
}
