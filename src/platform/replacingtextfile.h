#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

// An output file that takes the place of any file of its name without destroying what the user has there: once
// the target was touched it holds either its old bytes or the whole new text, never a mix, and nothing is left
// beside it.
//
// A regular file (also one reached through a symbolic link, which stays a link) is replaced whole: the lines go
// to a temporary file in the same folder that keeps the old file's permission bits, and commit() renames it over
// the old one. Where a rename would lose something - other hard links to the file, an owner other than us, a
// folder we cannot write - the new text is first completed in an unnamed temporary file (beside the target, or
// in $TMPDIR when the folder cannot be written); commit() then copies the old bytes to a backup, copies the new
// text over the target with SIGINT, SIGTERM and SIGHUP held, and puts the old bytes back should that copy fail.
// Only a SIGKILL or a power cut during that copy can interrupt it; the backup then survives under backupName().
// Anything that is not a regular file (a device, a FIFO, a terminal) is written into and never replaced.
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

    // Where the old text of a file written in place is kept while the new text is copied over it: the backup
    // of folder/name is folder/.name.old-XXXXXXXX when that folder can be written, otherwise
    // $XDG_STATE_HOME/kestrand/backups/name.old-XXXXXXXX (~/.local/state when unset), otherwise in $TMPDIR.
    static constexpr const char *BackupInfix = ".old-";

    // Ends the process on SIGINT, SIGTERM and SIGHUP as it would end without a handler, but removes the
    // temporary file of a replacement under way first; a file-size limit makes a write fail instead of ending it.
    static void removeUnfinishedFileOnEndingSignals();

    // The steps of a write; the seam lets tests fail one of them as a failing disk would.
    enum class Stage { NewText, Backup, IntoTarget, Restore };

protected:
    // Writes all of bytes at offset of fd (at its own offset when offset < 0); sets errno and returns false
    // when the system refuses.
    virtual bool writeBlock(Stage stage, int fd, std::string_view bytes, off_t offset);

private:
    enum class Way { Replace, InPlace, Into };

    void openTemporaryBeside(const std::string &target, const struct stat *old);
    void openTarget(const std::string &target, bool create);
    void openForCopyInPlace(const std::string &target);
    void writeOut(std::string_view bytes);
    void flush();
    void commitInPlace();
    void copyOverTarget(off_t oldSize);
    void discard() noexcept;
    void requireOpen() const;
    [[noreturn]] void fail(int err) const;

    std::string m_path;
    std::string m_target;    // the file finally written: m_path with its symbolic links resolved
    std::string m_temporary; // set while a named temporary file waits to be renamed over m_target
    Way m_way = Way::Replace;
    int m_fd = -1;       // where the new text goes
    int m_targetFd = -1; // the target, held open from create() on, when the new text is copied into it
    off_t m_written = 0;
    std::string m_buffer;
};
