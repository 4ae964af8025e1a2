/*
 * Gathers writes in a one-mebibyte buffer that flush empties into a ReplacingTextFile or standard
 * output. The first failure is kept, later gathered bytes are dropped at flush, and finish throws
 * it; a file is committed only when no failure came. copyDirectly bypasses the buffer with
 * sendfile to standard output, after flushing what came before so the order holds.
 */
#include "cli/outputsink.h"

#include "core/failure.h"
#include "platform/replacingtextfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {
constexpr std::size_t BlockSize = 1 << 20;
}

OutputSink::OutputSink(const std::string &path) : m_path(path) {}

OutputSink::~OutputSink() = default; // an unfinished file leaves the old one as it was

void OutputSink::open()
{
    m_pending.reserve(BlockSize);
    if (m_path.empty())
        return;
    std::unique_ptr<ReplacingTextFile> file = ReplacingTextFile::open(m_path);
    file->create();
    // m_file is set only once create has succeeded.
    m_file = std::move(file);
}

void OutputSink::failWith(const Failure &failure)
{
    if (!m_failure)
        m_failure = failure;
}

void OutputSink::failStandardOutput(int err)
{
    failWith(Failure::fromErrno(err, "standard output"));
}

void OutputSink::abandon()
{
    m_abandoned = true;
    m_pending.clear();
    m_file.reset();
}

void OutputSink::write(std::string_view bytes)
{
    if (m_abandoned)
        return;
    // Flushing first when the new bytes would overflow the block keeps them after the bytes
    // gathered before.
    if (m_pending.size() + bytes.size() > BlockSize)
        flush();
    // A piece of a block or more is written alone: a 2 MiB write leaves the buffer empty.
    if (bytes.size() >= BlockSize) {
        m_pending.assign(bytes);
        flush();
        return;
    }
    m_pending.append(bytes);
}

std::optional<std::uint64_t> OutputSink::copyDirectly(int descriptor, std::uint64_t offset, std::uint64_t length)
{
    // Nothing tells the caller to send the bytes through write() instead: for a file being
    // replaced, after a refused kernel copy, or once a write failed.
    if (m_abandoned || m_file || m_directCopyFailed || m_failure || descriptor < 0)
        return std::nullopt;
    flush();
    // Gathered bytes and stdio's own buffer must reach the descriptor before sendfile writes past
    // them.
    if (std::fflush(stdout) != 0) {
        failStandardOutput(errno);
        // Returning length counts the bytes as dealt with; the failure waits for finish.
        return length;
    }
    std::uint64_t done = 0;
    while (done < length) {
        off_t from = off_t(offset + done);
        // Each call asks for at most 1 GiB; the loop sends the rest.
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(length - done, 1u << 30));
        const ssize_t sent = ::sendfile(STDOUT_FILENO, descriptor, &from, chunk);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            // An output the kernel cannot copy into (some terminals and devices): the bytes go the usual way.
            if (done == 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                m_directCopyFailed = true;
                return std::nullopt;
            }
            failStandardOutput(errno);
            return length;
        }
        // Zero sent means the file ended before length: the shorter count is returned.
        if (sent == 0)
            break;
        done += std::uint64_t(sent);
    }
    return done;
}

void OutputSink::flush()
{
    if (m_pending.empty())
        return;
    if (!m_failure) {
        if (m_file) {
            try {
                m_file->write(m_pending);
            } catch (const Failure &failure) {
                failWith(failure);
            }
        } else if (std::fwrite(m_pending.data(), 1, m_pending.size(), stdout) != m_pending.size()) {
            failStandardOutput(errno);
        }
    }
    // Cleared after a failure too, so a broken output stops gathering bytes.
    m_pending.clear();
}

void OutputSink::finish()
{
    if (m_abandoned)
        return;
    flush();
    if (m_file) {
        // A failed write leaves the old file as it was: the new text is not put in place.
        const std::unique_ptr<ReplacingTextFile> file = std::move(m_file);
        if (m_failure)
            throw *m_failure;
        file->commit();
        return;
    }
    if (std::fflush(stdout) != 0)
        failStandardOutput(errno);
    if (m_failure)
        throw *m_failure;
}
