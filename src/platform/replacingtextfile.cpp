#include "platform/replacingtextfile.h"

#include "core/failure.h"
#include "platform/directwrite.h"
#include "platform/filesystem.h"
#include "platform/inplacereplacement.h"
#include "platform/renamereplacement.h"
#include "platform/temporaryname.h"
#include "platform/unfinishedfile.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Lines are gathered into blocks this large before they go to the system.
constexpr std::size_t BlockSize = 64 * 1024;

// /dev/stdout, /dev/fd/N and /proc/self/fd/N lead to a file some process already has open, perhaps for
// appending; renaming a new file over where they point would cut that process off from its output.
bool namesAnOpenFile(const std::string &path)
{
    return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}
} // namespace

std::unique_ptr<ReplacingTextFile> ReplacingTextFile::open(const std::string &path)
{
    return std::make_unique<ReplacingTextFile>(path);
}

ReplacingTextFile::ReplacingTextFile(std::string path) : m_path(std::move(path)) {}

ReplacingTextFile::~ReplacingTextFile() = default;

void ReplacingTextFile::create()
{
    m_strategy.reset();
    m_buffer.clear();
    BlockWriter &writer = *this;
    struct stat info
    {
    };
    if (::stat(m_path.c_str(), &info) != 0) {
        const int err = errno;
        if (err != ENOENT)
            throw Failure::fromErrno(err, m_path);
        char destination[PATH_MAX];
        const ssize_t length = ::readlink(m_path.c_str(), destination, sizeof destination - 1);
        if (length > 0) {
            // A symbolic link to a file yet to be made: the file is made where the link points, whole or not at all.
            const std::string to(destination, std::size_t(length));
            const std::string target = to.front() == '/' ? to : FileSystem::folderOf(m_path) + "/" + to;
            m_strategy = std::make_unique<RenameReplacement>(m_path, target, nullptr, writer);
            return;
        }
        m_strategy = std::make_unique<RenameReplacement>(m_path, m_path, nullptr, writer);
        return;
    }
    if (S_ISDIR(info.st_mode))
        throw Failure::fromErrno(EISDIR, m_path);
    if (!S_ISREG(info.st_mode)) {
        auto direct = std::make_unique<DirectWrite>(m_path, m_path, writer);
        if (direct->isRegularFile()) {
            direct.reset();
            m_strategy = std::make_unique<InPlaceReplacement>(m_path, m_path, writer);
        } else {
            m_strategy = std::move(direct);
        }
        return;
    }
    if (namesAnOpenFile(m_path)) {
        m_strategy = std::make_unique<InPlaceReplacement>(m_path, m_path, writer);
        return;
    }

    std::string target = m_path;
    struct stat link
    {
    };
    if (::lstat(m_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // The link stays; the file it leads to is the one replaced.
        char resolved[PATH_MAX];
        if (!::realpath(m_path.c_str(), resolved))
            throw Failure::fromErrno(errno != 0 ? errno : EIO, m_path);
        target = resolved;
    }
    if (!FileSystem::canAccess(target, W_OK))
        throw Failure::fromErrno(errno != 0 ? errno : EIO, m_path);
    // A new file renamed over the old one would leave its other names with the old text, would belong to us
    // instead of its owner, and cannot be made in a folder we may not write.
    const bool keepsTheFile = info.st_nlink > 1 || info.st_uid != ::geteuid() ||
                              !FileSystem::canAccess(FileSystem::folderOf(target), W_OK | X_OK);
    if (keepsTheFile)
        m_strategy = std::make_unique<InPlaceReplacement>(m_path, target, writer);
    else
        m_strategy = std::make_unique<RenameReplacement>(m_path, target, &info, writer);
}

void ReplacingTextFile::writeLine(std::string_view bytes)
{
    write(bytes);
    write("\r\n");
}

void ReplacingTextFile::write(std::string_view bytes)
{
    requireOpen();
    if (m_buffer.size() + bytes.size() > BlockSize)
        flush();
    if (bytes.size() >= BlockSize)
        m_strategy->write(bytes);
    else
        m_buffer.append(bytes);
}

void ReplacingTextFile::flush()
{
    if (m_buffer.empty())
        return;
    m_strategy->write(m_buffer);
    m_buffer.resize(0);
}

bool ReplacingTextFile::writeBlock(Stage stage, int fd, std::string_view bytes, off_t offset)
{
    return BlockWriter::writeBlock(stage, fd, bytes, offset);
}

void ReplacingTextFile::commit()
{
    requireOpen();
    flush();
    // Whether it succeeds or not, the replacement is over: a failed one leaves nothing behind once it is gone.
    const std::unique_ptr<ReplacementStrategy> strategy = std::move(m_strategy);
    strategy->commit();
}

void ReplacingTextFile::requireOpen() const
{
    if (!m_strategy)
        throw Failure(Failure::InvalidCall, "File not open: " + m_path);
}

void ReplacingTextFile::removeUnfinishedFile() noexcept
{
    UnfinishedFile::remove();
}

void ReplacingTextFile::removeUnfinishedFileOnEndingSignals()
{
    UnfinishedFile::removeOnEndingSignals();
}

void ReplacingTextFile::sweepAbandoned(const std::string &folder)
{
    TemporaryName::sweepFolder(folder, RenameReplacement::Infix);
}
