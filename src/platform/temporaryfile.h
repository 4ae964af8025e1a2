#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>


// A file with no name in the temporary folder, for what a run cannot keep in memory. It has no name from the
// start, so whatever ends the run, the system takes it back and nothing is left behind. Writes go on at its end;
// reads take any part of it. Failures are thrown as Failure naming the temporary folder with the system's reason
// ("No space left on device").
class TemporaryFile
{
public:
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // The folder new temporary files go to: $TMPDIR when it is an absolute path (without its trailing '/'),
    // otherwise /tmp.
    static std::string folder();
    // A descriptor, read and write, on a new file with no name in folder (the caller closes it); -1 with errno
    // set when folder cannot take one.
    static int openUnnamed(const std::string &folder);

    void write(const char *bytes, std::size_t count);
    // Reads until count bytes are in or the file ends; returns the bytes read.
    std::size_t readAt(char *buffer, std::size_t count, std::uint64_t offset) const;
    std::uint64_t size() const { return m_size; }
    // A descriptor of its own on the file (the caller closes it): the file stays readable however long it is
    // kept, after this object is gone too.
    int duplicateDescriptor() const;
    const std::string &location() const { return m_folder; }

private:
    [[noreturn]] void fail(int err) const;

    std::string m_folder;
    int m_descriptor = -1;
    std::uint64_t m_size = 0;
};
