#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>

// An output file that takes the place of any file of its name without destroying what the user has there.
// A regular file (also one reached through a symbolic link, which stays a link) is replaced whole: the lines go
// to a temporary file in the same folder that keeps the old file's permission bits, and commit() renames it over
// the old one; until then, and whenever a step fails, the old file stays as it was, and an uncommitted
// temporary file is removed when the object goes. Where a rename would lose something - other hard links to the
// file, an owner other than us, a folder we cannot write - the file is written in place instead. Anything that
// is not a regular file (a device, a FIFO, a terminal) is written into and never replaced.
// Each step throws Failure, with the system's reason, when it cannot be done.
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

    // Starts the new file beside the old one, or opens the target to write into it.
    virtual void create();
    // The bytes exactly as given, then CR LF.
    virtual void writeLine(std::string_view bytes);
    // The bytes exactly as given.
    virtual void write(std::string_view bytes);
    // Puts the finished file in place of the old one.
    virtual void commit();

    const std::string &path() const { return m_path; }

    // Removes the temporary file of a replacement under way, if any. Safe to call from a signal handler, so
    // that a run ended by Ctrl+C leaves no temporary file behind and the old file as it was.
    static void removeUnfinishedFile() noexcept;

private:
    enum class Way { Replace, InPlace, Into };

    void openTemporaryBeside(const std::string &target, const struct stat *old);
    void openTarget(const std::string &target, bool create);
    void writeOut(std::string_view bytes);
    void flush();
    void discard() noexcept;
    void requireOpen() const;
    [[noreturn]] void fail(int err) const;

    std::string m_path;
    std::string m_target;    // the file finally written: m_path with its symbolic links resolved
    std::string m_temporary; // set while a temporary file waits to be renamed over m_target
    Way m_way = Way::Replace;
    int m_fd = -1;
    off_t m_written = 0;
    std::string m_buffer;
};
