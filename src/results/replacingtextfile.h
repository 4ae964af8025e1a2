#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QSaveFile;
class QString;

// An output file that takes the place of any file of its name only once every line is in it: the lines go
// to a temporary file in the same folder, and commit() puts that file in place. Until then, and whenever a
// step fails, the old file stays as it was; an uncommitted file is discarded when the object goes.
// Each step throws Failure when it cannot be done.
class ReplacingTextFile
{
public:
    // Opens the file the writers use; tests hand in one that fails partway.
    using Factory = std::function<std::unique_ptr<ReplacingTextFile>(const std::string &path)>;
    static std::unique_ptr<ReplacingTextFile> open(const std::string &path);

    explicit ReplacingTextFile(std::string path);
    virtual ~ReplacingTextFile();
    ReplacingTextFile(const ReplacingTextFile &) = delete;
    ReplacingTextFile &operator=(const ReplacingTextFile &) = delete;

    // Starts the new file beside the old one.
    virtual void create();
    // The bytes exactly as given, then CR LF.
    virtual void writeLine(std::string_view bytes);
    // Puts the finished file in place of the old one.
    virtual void commit();

    const std::string &path() const { return m_path; }

private:
    [[noreturn]] void fail(int err, const QString &reason) const;

    std::string m_path;
    std::unique_ptr<QSaveFile> m_file;
};
