#pragma once

#include "input/decompressor.h"
#include "input/fileidentity.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FrameChecksums;
class ReadAheadThread;

// One listed file opened for reading. Unless streams are accepted, only regular files are: a folder, a FIFO or a
// device fails at once instead of blocking or reading forever. With streams accepted, "-" is standard input and a
// FIFO, a terminal or a process substitution is read as it comes, once. A file whose content starts with the gzip
// or zstd signature is read decompressed by read(); such a file, like a stream, is sequential: only read() serves.
// Reads go through read()/pread() (never a memory mapping), so a file that shrinks meanwhile gives a shorter read
// rather than a crash. Failures are thrown as Failure with the path in the description.
class InputFile
{
public:
    enum class Accept { RegularFiles, Streams };

    explicit InputFile(const std::string &path, Accept accept = Accept::RegularFiles);
    // An open regular file handed over with its descriptor, which this closes (a temporary file the rows copy
    // from); name stands for its path in descriptions.
    InputFile(int descriptor, std::string name);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    const std::string &path() const { return m_path; }
    // As the file was when it was opened. For a sequential file the size is 0: nothing says how many bytes read()
    // will give.
    const FileIdentity &identity() const { return m_identity; }
    // Read once from start to end through read(): a stream, or decompressed text.
    bool sequential() const { return m_sequential; }
    // A pipe, FIFO, terminal or device: what it gave cannot be taken back by a shrinking file.
    bool stream() const { return m_stream; }

    // The open descriptor, for copying a span of a plain file straight to an output; -1 for a sequential file,
    // whose bytes are not the text.
    int descriptorForCopy() const { return m_sequential ? -1 : m_descriptor; }

    // Reads on from the current position until count bytes are in or the file ends; returns the bytes read.
    std::size_t read(char *buffer, std::size_t count);
    // The same at a given offset; the current position stays.
    std::size_t readAt(char *buffer, std::size_t count, std::uint64_t offset);

    // Whether this open file is the counted one, still holding at least size bytes.
    bool holdsAtLeast(const FileIdentity &counted, std::uint64_t size) const;
    // Whether the file is still the version that was opened; never for a sequential file, whose identity does not
    // say what its text is.
    bool unchanged() const;
    // Whether the path this was opened by still names a file (a deleted file stays readable while open); always
    // for standard input, which no path names.
    bool stillListed() const;

    // Descriptions the readers share.
    [[noreturn]] void failChanged() const;
    [[noreturn]] void failShrank() const;
    [[noreturn]] void failVanished() const;
    [[noreturn]] void failTooLarge() const;

    // How many files this process opened, and the bytes read from them (compressed bytes as they are stored):
    // enough for a progress line, without the readers reporting to anyone.
    static std::uint64_t filesOpened();
    static std::uint64_t bytesRead();

    // Raises the soft limit on open descriptors to the hard one, once per process, so that a run can keep
    // thousands of files open; returns the soft limit in force.
    static std::uint64_t raiseDescriptorLimit();

private:
    // Reads the file's own bytes, the ones looked at for a signature first.
    std::size_t readRaw(char *buffer, std::size_t count);
    std::size_t readDecompressed(char *buffer, std::size_t count);
    void lookForSignature();
    void startDecompressing();
    [[noreturn]] void failDamaged() const;

    template <typename ReadSome> std::size_t readFully(char *buffer, std::size_t count, ReadSome &&readSome) const;

    std::string m_path;
    int m_descriptor = -1;
    FileIdentity m_identity;
    bool m_ownsDescriptor = true;
    bool m_sequential = false;
    bool m_stream = false;
    // The first bytes of a stream, taken to look for a signature and handed out again first.
    std::string m_peeked;
    std::size_t m_peekedUsed = 0;
    // Bytes taken from the descriptor by read(), and where a regular file's reading stops (0: at its end).
    std::uint64_t m_consumed = 0;
    std::uint64_t m_readLimit = 0;
    // The compression the file's signature named; its decompressor is made by the first read.
    std::optional<Decompressor::Format> m_format;
    std::unique_ptr<Decompressor> m_decompressor;
    std::unique_ptr<unsigned char[]> m_compressed;
    std::size_t m_compressedStart = 0;
    std::size_t m_compressedEnd = 0;
    bool m_compressedEnded = false;
    // The text decompressed so far, and the checks of its zstd frames, made as read() hands the text out.
    std::uint64_t m_decompressedSize = 0;
    std::unique_ptr<FrameChecksums> m_frameChecks;
    // A large compressed file is decompressed on a thread of its own while its text is read.
    std::unique_ptr<ReadAheadThread> m_decodeAhead;
};
