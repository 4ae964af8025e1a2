/*
 * Hands a block to write or pwrite until every byte is taken. It retries on EINTR and moves the
 * offset past each short write.
 */
#include "platform/blockwriter.h"

#include <cerrno>
#include <unistd.h>

bool BlockWriter::writeBlock(Stage, int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t done =
            offset < 0 ? ::write(fd, bytes.data(), bytes.size()) : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write that takes no bytes would loop forever, so it is reported as EIO.
            if (done == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(done));
        if (offset >= 0)
            offset += off_t(done);
    }
    return true;
}
