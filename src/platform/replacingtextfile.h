#pragma once

#include "platform/backupplace.h"
#include "platform/blockwriter.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

class ReplacementStrategy;

// An output file that takes the place of any file of its name without destroying what the user has there: once
// the target was touched it holds either its old bytes or the whole new text, never a mix, and nothing is left
// beside it.
//
// create() picks the way from what is there. A regular file (also one reached through a symbolic link, which
// stays a link) is replaced whole by a file renamed over it (RenameReplacement). Where a rename would lose
// something - other hard links to the file, an owner other than us, a folder we cannot write - the file keeps its
// inode and the new text is copied over it, backed up and undone should the copy fail (InPlaceReplacement).
// Anything that is not a regular file (a device, a FIFO, a terminal) is written into and never replaced
// (DirectWrite). Each step throws Failure, with the system's reason, when it cannot be done.
class ReplacingTextFile : private BlockWriter
{
public:
    // Opens the file the writers use; tests hand in one that fails partway.
    using Factory = std::function<std::unique_ptr<ReplacingTextFile>(const std::string &path)>;
    static std::unique_ptr<ReplacingTextFile> open(const std::string &path);

    explicit ReplacingTextFile(std::string path);
    ~ReplacingTextFile() override;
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

    // Removes from folder what replacements that were ended midway (kill -9, a power cut) left there: only the
    // names this class gives its temporary files, only files no live process is writing. For the program's own
    // folders; elsewhere a replacement removes only what an earlier one of the same file left.
    static void sweepAbandoned(const std::string &folder);

    // Removes the temporary file of a replacement under way, if any. Safe to call from a signal handler, so
    // that a run ended by Ctrl+C leaves no temporary file behind and the old file as it was.
    static void removeUnfinishedFile() noexcept;

    // Where the old text of a file written in place is kept while the new text is copied over it: see BackupPlace.
    static constexpr const char *BackupInfix = BackupPlace::Infix;

    // Ends the process on SIGINT, SIGTERM and SIGHUP as it would end without a handler, but removes the
    // temporary file of a replacement under way first; a file-size limit makes a write fail instead of ending it.
    static void removeUnfinishedFileOnEndingSignals();

    // The steps of a write; the seam lets tests fail one of them as a failing disk would.
    using Stage = BlockWriter::Stage;

protected:
    bool writeBlock(Stage stage, int fd, std::string_view bytes, off_t offset) override;

private:
    void flush();
    void requireOpen() const;

    std::string m_path;
    std::unique_ptr<ReplacementStrategy> m_strategy; // from create() to commit()
    std::string m_buffer;
};
