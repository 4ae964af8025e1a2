#include "app/commandline.h"

std::vector<std::string> CommandLine::paths(int argc, const char *const *argv, const std::string &currentFolder)
{
    std::vector<std::string> found;
    for (int i = 1; i < argc; ++i) {
        std::string path = argv[i];
        if (path.empty())
            continue;
        if (path.front() != '/') {
            // Only leading "./" steps are dropped: resolving ".." here could differ from the file system where a
            // folder on the way is a link.
            while (path.compare(0, 2, "./") == 0) {
                path.erase(0, 2);
                path.erase(0, path.find_first_not_of('/'));
            }
            if (path.empty() || path == ".")
                path = currentFolder;
            else
                path = (currentFolder == "/" ? std::string() : currentFolder) + "/" + path;
        }
        found.push_back(std::move(path));
    }
    return found;
}
