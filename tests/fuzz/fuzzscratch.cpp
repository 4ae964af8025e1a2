#include "fuzzscratch.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

std::string makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrand-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

} // namespace

const std::string &FuzzScratch::folder()
{
    // Never destroyed, so that the removal at exit (libFuzzer ends the process with exit()) still finds it.
    static const std::string *const path = [] {
        const std::string *made = new std::string(makeFolder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return made;
    }();
    return *path;
}

std::string FuzzScratch::write(const std::string &name, std::string_view bytes)
{
    return writeSized(name, bytes, bytes.size());
}

std::string FuzzScratch::writeSized(const std::string &name, std::string_view bytes, std::uint64_t size)
{
    const std::string path = folder() + "/" + name;
    // A new file each time: ext4 writes a file truncated and written again out to the disk when it is closed,
    // which would make each input wait for the disk.
    ::unlink(path.c_str());
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw std::runtime_error("cannot write " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            ::close(descriptor);
            throw std::runtime_error("cannot write " + path);
        }
        done += std::size_t(wrote);
    }
    if (size != bytes.size() && ::ftruncate(descriptor, off_t(size)) != 0) {
        ::close(descriptor);
        throw std::runtime_error("cannot size " + path);
    }
    ::close(descriptor);
    return path;
}
