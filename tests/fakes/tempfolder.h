#pragma once

#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return m_path; }
    // Writes bytes to a file at the relative path (folders made as needed); returns the full path.
    std::string write(const std::string &relative, std::string_view bytes) const;
    std::string makeFolder(const std::string &relative) const;
    std::string file(const std::string &relative) const { return m_path + "/" + relative; }
    static std::string read(const std::string &path);
    static bool isEmpty(const std::string &folder);

private:
    std::string m_path;
};
