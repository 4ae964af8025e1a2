/*
 * Makes a uniquely named folder under the system's temporary folder with mkdtemp, writes and reads
 * files in it, and removes it on destruction. Before removing, the destructor gives back
 * permissions to every folder it can reach, because tests take them away and remove_all cannot
 * empty a folder it cannot enter.
 */
#include "fakes/tempfolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrand-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the created folder's path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // Every error lands in ignored, so the destructor never throws and cleanup goes on past
    // failures.
    std::error_code ignored;
    // Tests take permissions away; give them back so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinked folders are skipped, so chmod never reaches a target outside this folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            ::chmod(it->path().c_str(), 0755);
    }
    ::chmod(m_path.c_str(), 0755);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string &relative, std::string_view bytes) const
{
    const std::filesystem::path full = std::filesystem::path(m_path) / relative;
    // Missing parent folders are created first, so a relative path such as "a/b/c.txt" works in a
    // fresh folder.
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open or write leaves the stream failed, and it is reported as an exception naming
    // the path.
    if (!out)
        throw std::runtime_error("cannot write " + full.string());
    return full.string();
}

std::string TempFolder::makeFolder(const std::string &relative) const
{
    const std::filesystem::path full = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(full);
    return full.string();
}

std::string TempFolder::read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TempFolder::isEmpty(const std::string &folder)
{
    // A folder with no entries compares equal to the end iterator; a missing folder makes the
    // constructor throw.
    return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}
