#include "results/replacingtextfile.h"

#include "platform/displaytext.h"
#include "platform/failure.h"

#include <QSaveFile>
#include <cerrno>

std::unique_ptr<ReplacingTextFile> ReplacingTextFile::open(const std::string &path)
{
    return std::make_unique<ReplacingTextFile>(path);
}

ReplacingTextFile::ReplacingTextFile(std::string path) : m_path(std::move(path)) {}

ReplacingTextFile::~ReplacingTextFile() = default; // QSaveFile drops an uncommitted temporary file

void ReplacingTextFile::create()
{
    m_file = std::make_unique<QSaveFile>(DisplayText::fromPath(m_path));
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly)) {
        const int err = errno;
        const QString reason = m_file->errorString();
        m_file.reset();
        // Creating a file fails with "no such entry" only when a folder on its path is missing.
        if (err == ENOENT)
            throw Failure(Failure::PathNotFound, "Path not found: " + m_path);
        fail(err, reason);
    }
}

void ReplacingTextFile::writeLine(std::string_view bytes)
{
    if (!m_file)
        throw Failure(Failure::InvalidCall, "File not open: " + m_path);
    errno = 0;
    if (m_file->write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || m_file->write("\r\n", 2) != 2)
        fail(errno, m_file->errorString());
}

void ReplacingTextFile::commit()
{
    if (!m_file)
        throw Failure(Failure::InvalidCall, "File not open: " + m_path);
    errno = 0;
    const bool committed = m_file->commit();
    const int err = errno;
    const QString reason = m_file->errorString();
    m_file.reset();
    if (!committed)
        fail(err, reason);
}

void ReplacingTextFile::fail(int err, const QString &reason) const
{
    if (err != 0)
        throw Failure::fromErrno(err, m_path);
    throw Failure(Failure::PathFileAccessError, "Path/File access error: " + reason.toStdString() + ": " + m_path);
}
