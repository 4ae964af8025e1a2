#include "qt/qtsettingsstore.h"

#include "core/failure.h"
#include "platform/inidocument.h"
#include "platform/replacingtextfile.h"
#include "qt/displaytext.h"

#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The old wording, with the system's own reason in front, and what it means for the rest of the session: the
// refusal is told once, so it has to say that later changes are not kept either.
[[noreturn]] void refuse(int err, const std::string &path)
{
    throw Failure(Failure::fromErrno(err, path).number(),
                  std::string(std::strerror(err)) + ": cannot write the settings file " + path +
                      ". Changes to the settings are not saved until the file can be written.");
}

// The file's bytes, none when it does not exist; errno when it cannot be read.
std::optional<std::string> readFile(const std::string &path, int &err)
{
    err = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            err = errno;
        return std::nullopt;
    }
    std::string bytes;
    char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            err = errno; // a folder opens, and says what it is on the first read
        if (got <= 0)
            break;
        bytes.append(block, std::size_t(got));
    }
    ::close(fd);
    if (err != 0)
        return std::nullopt;
    return bytes;
}

// Makes the folder and those above it; errno of the first that cannot be made, or 0.
int makeFolders(const std::string &folder)
{
    struct stat info
    {
    };
    if (folder.empty() || ::stat(folder.c_str(), &info) == 0)
        return folder.empty() || S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int err = makeFolders(folder.substr(0, slash)))
            return err;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}
} // namespace

QtSettingsStore::QtSettingsStore(QString folder) : m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString QtSettingsStore::filePath(const std::string &application) const
{
    return m_folder + "/" + DisplayText::fromPath(application) + ".ini";
}

std::string QtSettingsStore::readSetting(const std::string &application, const std::string &section,
                                         const std::string &key, const std::string &defaultValue)
{
    int err = 0;
    const std::optional<std::string> bytes = readFile(DisplayText::toPath(filePath(application)), err);
    // A file that cannot be read holds nothing the program can use; its writes are refused with the reason.
    if (!bytes)
        return defaultValue;
    return IniDocument(*bytes).value(section, key).value_or(defaultValue);
}

void QtSettingsStore::writeSetting(const std::string &application, const std::string &section, const std::string &key,
                                   const std::string &text)
{
    const std::string path = DisplayText::toPath(filePath(application));
    try {
        // Only a write that reached the file shows the file can be written again; one that found the value already
        // there proves nothing, and must not make the next refused change a second message.
        if (store(path, section, key, text))
            m_refusals.erase(path);
    } catch (const Failure &failure) {
        std::string &told = m_refusals[path];
        if (told == failure.description())
            return;
        told = failure.description();
        throw;
    }
}

bool QtSettingsStore::store(const std::string &path, const std::string &section, const std::string &key,
                            const std::string &text)
{
    if (const int err = makeFolders(DisplayText::toPath(m_folder)))
        refuse(err, path);
    // The other values must survive the write, so a file that cannot be read is not written either.
    int err = 0;
    const std::optional<std::string> old = readFile(path, err);
    if (err != 0)
        refuse(err, path);

    IniDocument document(old.value_or(std::string()));
    document.setValue(section, key, text);
    const std::string bytes = document.text();
    // Storing what the file already holds loses nothing, also where the file may not be changed.
    if (old && bytes == *old)
        return false;
    if (old && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        refuse(errno, path);
    const std::unique_ptr<ReplacingTextFile> file = ReplacingTextFile::open(path);
    file->create();
    file->write(bytes);
    file->commit();
    return true;
}

std::string QtSettingsStore::placeOf(const std::string &application) const
{
    return DisplayText::toPath(filePath(application));
}
