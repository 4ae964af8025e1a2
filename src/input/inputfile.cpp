#include "input/inputfile.h"

#include "core/failure.h"
#include "input/decompressor.h"
#include "input/framechecksums.h"
#include "input/readaheadthread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The compressed bytes read at a time, ahead of the decompressor.
constexpr std::size_t CompressedSize = 256 * 1024;
// A compressed file larger than this is decompressed on a thread of its own, a few buffers of text ahead of the
// reader; a smaller one is done before a thread would have started.
constexpr std::uint64_t DecodeAheadFrom = 2 * CompressedSize;
constexpr std::size_t DecodeAheadBufferSize = 256 * 1024;
constexpr std::size_t DecodeAheadBuffers = 8;

std::atomic<std::uint64_t> openedCount{0};
std::atomic<std::uint64_t> readCount{0};

// A missing file and a missing folder on its way give the same errno; the folder services tell them apart by
// number, so the readers do too.
Failure openFailure(int err, const std::string &path)
{
    if (err == ENOENT) {
        const std::size_t slash = path.find_last_of('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        struct stat info;
        if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return Failure(Failure::PathNotFound, "Path not found: " + path, path, std::strerror(err));
        return Failure(Failure::FileNotFound, "File not found: " + path, path, std::strerror(err));
    }
    return Failure::fromErrno(err, path);
}

int openForReading(const std::string &path, int flags)
{
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        throw openFailure(errno, path);
    return descriptor;
}

const char *kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

} // namespace

InputFile::InputFile(const std::string &path, Accept accept) : m_path(path)
{
    if (path.empty())
        throw Failure(Failure::FileNotFound, "File not found: (empty path)");
    const bool streams = accept == Accept::Streams;
    if (streams && path == "-") {
        m_descriptor = STDIN_FILENO;
        m_ownsDescriptor = false;
    } else {
        // O_NONBLOCK: opening a FIFO without a writer must not wait when FIFOs are refused anyway.
        m_descriptor = openForReading(path, O_NONBLOCK);
    }
    struct stat info;
    if (::fstat(m_descriptor, &info) != 0) {
        const int err = errno;
        if (m_ownsDescriptor)
            ::close(m_descriptor);
        throw Failure::fromErrno(err, path);
    }
    const bool stream = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode);
    if (!S_ISREG(info.st_mode) && !(streams && stream)) {
        if (m_ownsDescriptor)
            ::close(m_descriptor);
        // Only a folder has a reason of the system's own to give.
        throw Failure(Failure::PathFileAccessError,
                      std::string("Path/File access error: ") + kindOf(info.st_mode) + ", not a text file: " + path,
                      path,
                      S_ISDIR(info.st_mode) ? std::strerror(EISDIR)
                                            : std::string(kindOf(info.st_mode)) + ", not a text file");
    }
    if (S_ISFIFO(info.st_mode) && streams) {
        // Opened without waiting, a FIFO reads as empty until its writer comes. Linux reports a hang-up on it
        // only once a writer came after the open, so poll waits for the writer's text or its going, whichever
        // first, and no text is lost on the way.
        pollfd wait{m_descriptor, POLLIN, 0};
        while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {
        }
    }
    if (stream) {
        // Reads wait for the writer from here on.
        const int flags = ::fcntl(m_descriptor, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK))
            ::fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK);
        m_sequential = true;
        m_stream = true;
    }
    // A regular file is read up to the size it had when it was opened: what is appended meanwhile belongs to no
    // run, and the read that would only find the end is saved. Files that say they are empty (those of /proc)
    // are read to their end.
    if (!stream && info.st_size > 0)
        m_readLimit = std::uint64_t(info.st_size);
    m_identity = FileIdentity::ofStat(info);
    if (stream)
        m_identity.size = 0;
    // Read-ahead advice only pays on files larger than one read; most listed files are small.
    if (!stream && info.st_size > 1024 * 1024)
        ::posix_fadvise(m_descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    openedCount.fetch_add(1, std::memory_order_relaxed);
    lookForSignature();
}

InputFile::InputFile(int descriptor, std::string name) : m_path(std::move(name)), m_descriptor(descriptor)
{
    struct stat info;
    if (::fstat(m_descriptor, &info) != 0) {
        const int err = errno;
        ::close(m_descriptor);
        throw Failure::fromErrno(err, m_path);
    }
    m_identity = FileIdentity::ofStat(info);
}

std::uint64_t InputFile::filesOpened()
{
    return openedCount.load(std::memory_order_relaxed);
}

std::uint64_t InputFile::bytesRead()
{
    return readCount.load(std::memory_order_relaxed);
}

void InputFile::lookForSignature()
{
    // The first bytes are read now and handed out again by the first read: a stream's first few, or one page of a
    // regular file, which the first read of every reader would fetch anyway. No more: a pick through a saved index
    // never reads the file from its start, and every page a process touches costs it a fault.
    constexpr std::size_t FirstBlock = 4 * 1024;
    const std::size_t want = m_sequential || m_readLimit == 0
                                 ? Decompressor::SignatureSize
                                 : std::size_t(std::min<std::uint64_t>(m_readLimit, FirstBlock));
    m_peeked.resize(want);
    const std::size_t got = readFully(m_peeked.data(), want, [this](char *into, std::size_t size, std::size_t) {
        return ::read(m_descriptor, into, size);
    });
    m_peeked.resize(got);
    m_consumed = got;
    const std::optional<Decompressor::Format> format =
        Decompressor::recognise(reinterpret_cast<const unsigned char *>(m_peeked.data()), got);
    if (!format)
        return;
    m_format = format;
    m_sequential = true;
    // Nothing tells the size of the text inside; the readers' checks against the file's size do not apply.
    m_identity.size = 0;
}

void InputFile::startDecompressing()
{
    // Not at opening: a pick through saved access points reads the file by its own means, and would pay for a
    // decompressor, its library and a thread it never used.
    try {
        m_decompressor = std::make_unique<Decompressor>(*m_format);
    } catch (const std::runtime_error &error) {
        throw Failure(Failure::PathFileAccessError,
                      std::string("Path/File access error: ") + error.what() + ": " + m_path, m_path, error.what());
    }
    m_compressed.reset(new unsigned char[CompressedSize]);
    if (*m_format == Decompressor::Format::Zstd)
        m_frameChecks = std::make_unique<FrameChecksums>();
    // Only a regular file: a stream's producer could keep the thread waiting in a read when the reader is done.
    if (m_readLimit <= DecodeAheadFrom)
        return;
    try {
        m_decodeAhead = std::make_unique<ReadAheadThread>(
            [this](char *into, std::size_t size) { return readDecompressed(into, size); }, DecodeAheadBufferSize,
            DecodeAheadBuffers);
    } catch (const std::system_error &) {
        // No thread to be had: the reads decompress as they come.
    }
}

InputFile::~InputFile()
{
    // The thread reads the descriptor: it stops before the descriptor closes.
    m_decodeAhead.reset();
    if (m_descriptor >= 0 && m_ownsDescriptor)
        ::close(m_descriptor);
}

// Reads until count bytes are in or the file ends, going on after interruptions and short reads.
template <typename ReadSome>
std::size_t InputFile::readFully(char *buffer, std::size_t count, ReadSome &&readSome) const
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = readSome(buffer + done, count - done, done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Failure::fromErrno(errno, m_path);
        }
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

std::size_t InputFile::read(char *buffer, std::size_t count)
{
    if (m_format && !m_decompressor)
        startDecompressing();
    if (!m_decompressor)
        return readRaw(buffer, count);
    const std::size_t got = m_decodeAhead ? m_decodeAhead->read(buffer, count) : readDecompressed(buffer, count);
    if (m_frameChecks && !m_frameChecks->verify(buffer, got))
        failDamaged();
    return got;
}

std::size_t InputFile::readRaw(char *buffer, std::size_t count)
{
    std::size_t done = 0;
    if (m_peekedUsed < m_peeked.size()) {
        done = std::min(count, m_peeked.size() - m_peekedUsed);
        std::memcpy(buffer, m_peeked.data() + m_peekedUsed, done);
        m_peekedUsed += done;
        // Handed out whole: a pooled run keeps thousands of files open, none of them holding its first block.
        if (m_peekedUsed == m_peeked.size())
            std::string().swap(m_peeked);
    }
    std::size_t want = count - done;
    if (m_readLimit != 0)
        want = std::size_t(std::min<std::uint64_t>(want, m_readLimit - std::min(m_readLimit, m_consumed)));
    if (want > 0) {
        const std::size_t got = readFully(buffer + done, want, [this](char *into, std::size_t size, std::size_t) {
            return ::read(m_descriptor, into, size);
        });
        m_consumed += got;
        done += got;
    }
    readCount.fetch_add(done, std::memory_order_relaxed);
    return done;
}

std::size_t InputFile::readDecompressed(char *buffer, std::size_t count)
{
    std::size_t done = 0;
    bool stalled = false;
    while (done < count) {
        if ((m_compressedStart == m_compressedEnd || stalled) && !m_compressedEnded) {
            // What is left (a few bytes the decompressor could not take alone) moves to the front.
            const std::size_t left = m_compressedEnd - m_compressedStart;
            std::memmove(m_compressed.get(), m_compressed.get() + m_compressedStart, left);
            m_compressedStart = 0;
            const std::size_t got = readRaw(reinterpret_cast<char *>(m_compressed.get()) + left, CompressedSize - left);
            m_compressedEnd = left + got;
            m_compressedEnded = got < CompressedSize - left;
        }
        Decompressor::Step step;
        try {
            step =
                m_decompressor->decompress(m_compressed.get() + m_compressedStart, m_compressedEnd - m_compressedStart,
                                           reinterpret_cast<unsigned char *>(buffer) + done, count - done);
        } catch (const std::runtime_error &) {
            failDamaged();
        }
        m_compressedStart += step.consumed;
        done += step.produced;
        m_decompressedSize += step.produced;
        if (step.endsFrame && m_frameChecks)
            m_frameChecks->noteFrameEnd(m_decompressedSize, step.frameChecksum);
        stalled = step.consumed == 0 && step.produced == 0;
        if (stalled && m_compressedEnded) {
            if (!m_decompressor->atMemberEnd() && !m_decompressor->ignoresTheRest())
                throw Failure(Failure::PathFileAccessError,
                              "Path/File access error: the compressed data ends early: " + m_path, m_path,
                              "the compressed data ends early");
            break;
        }
    }
    return done;
}

std::size_t InputFile::readAt(char *buffer, std::size_t count, std::uint64_t offset)
{
    return readFully(buffer, count, [this, offset](char *into, std::size_t size, std::size_t done) {
        return ::pread(m_descriptor, into, size, off_t(offset + done));
    });
}

void InputFile::failDamaged() const
{
    throw Failure(Failure::PathFileAccessError, "Path/File access error: the compressed data is damaged: " + m_path,
                  m_path, "the compressed data is damaged");
}

void InputFile::failChanged() const
{
    throw Failure(Failure::PathFileAccessError, "Path/File access error: the file changed while it was read: " + m_path,
                  m_path, "the file changed while it was read");
}

void InputFile::failShrank() const
{
    throw Failure(Failure::PathFileAccessError, "Path/File access error: the file shrank while it was read: " + m_path,
                  m_path, "the file shrank while it was read");
}

bool InputFile::holdsAtLeast(const FileIdentity &counted, std::uint64_t size) const
{
    const std::optional<FileIdentity> now = FileIdentity::ofDescriptor(m_descriptor);
    return now && now->sameFile(counted) && now->size >= size;
}

bool InputFile::unchanged() const
{
    return !m_sequential && m_identity.stillDescribes(m_descriptor);
}

bool InputFile::stillListed() const
{
    // Standard input is named by no path ("-" is no file's name).
    if (!m_ownsDescriptor)
        return true;
    struct stat info;
    return ::stat(m_path.c_str(), &info) == 0 || errno != ENOENT;
}

void InputFile::failVanished() const
{
    throw Failure(Failure::FileNotFound, "File not found: the file was deleted while it was read: " + m_path, m_path,
                  "the file was deleted while it was read");
}

std::uint64_t InputFile::raiseDescriptorLimit()
{
    static const std::uint64_t limit = [] {
        rlimit limits{};
        if (::getrlimit(RLIMIT_NOFILE, &limits) != 0)
            return std::uint64_t(1024);
        if (limits.rlim_cur != limits.rlim_max) {
            rlimit raised = limits;
            raised.rlim_cur = limits.rlim_max;
            if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
                limits = raised;
        }
        return limits.rlim_cur == RLIM_INFINITY ? UINT64_MAX : std::uint64_t(limits.rlim_cur);
    }();
    return limit;
}

void InputFile::failTooLarge() const
{
    throw Failure(Failure::OutOfMemory, "Out of memory: the text is too large to hold: " + m_path, m_path,
                  "the text is too large to hold");
}
