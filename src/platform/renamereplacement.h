#pragma once

#include "platform/replacementstrategy.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// A file of our own, or one yet to be made, replaced whole: the new text goes to a temporary file in the same
// folder (.name.new-XXXXXXXX, noted as the run's unfinished file, held while it is written), which commit() renames
// over the target. Such a file that nobody holds was left by a run ended midway, and the next replacement of the
// same file removes it.
class RenameReplacement : public ReplacementStrategy
{
public:
    // What the temporary file's name has between the target's name and the random suffix.
    static constexpr const char *Infix = ".new-";

    // old: the file replaced, whose permission bits (and group, and owner when we may) the new one takes; null
    // when there is none yet.
    RenameReplacement(const std::string &path, const std::string &target, const struct stat *old, BlockWriter &writer);
    ~RenameReplacement() override;

    void write(std::string_view bytes) override;
    void commit() override;

private:
    void discard() noexcept;

    std::string m_target;
    std::string m_temporary; // until it is renamed
    int m_fd = -1;
    off_t m_written = 0;
};
