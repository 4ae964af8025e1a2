#pragma once

#include <string_view>
#include <sys/types.h>

// Where every block of a replacement reaches the system: the steps of a write named, so that tests can fail one
// of them as a failing disk would.
class BlockWriter
{
public:
    enum class Stage { NewText, Backup, IntoTarget, Restore };

    virtual ~BlockWriter() = default;
    // Writes all of bytes at offset of fd (at its own offset when offset < 0); sets errno and returns false
    // when the system refuses.
    virtual bool writeBlock(Stage stage, int fd, std::string_view bytes, off_t offset);
};
