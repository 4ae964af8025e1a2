#pragma once

#include "platform/replacementstrategy.h"

#include <string>
#include <sys/types.h>

// A file that keeps its inode (other hard links to it, another owner, a folder we cannot write, a name that
// leads to a file some process has open): the new text is completed in an unnamed temporary file (beside the
// target, else in the temporary folder); commit() then copies the old bytes to a backup (BackupPlace), copies
// the new text over the target with the ending signals held, and puts the old bytes back should that copy fail.
// Only a SIGKILL or a power cut during the copy can interrupt it; the backup then survives.
class InPlaceReplacement : public ReplacementStrategy
{
public:
    // Opens target for reading (the old bytes go to the backup) and writing.
    InPlaceReplacement(const std::string &path, const std::string &target, BlockWriter &writer);
    ~InPlaceReplacement() override;

    void write(std::string_view bytes) override;
    void commit() override;

private:
    void copyOverTarget(off_t oldSize);
    void close() noexcept;

    std::string m_target;
    int m_fd = -1;       // the new text
    int m_targetFd = -1; // held open from the start
    off_t m_written = 0;
};
