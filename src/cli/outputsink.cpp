#include "cli/outputsink.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr std::size_t BlockSize = 1 << 20;
}

OutputSink::OutputSink(const std::string &path) : m_path(path) {}

OutputSink::~OutputSink() = default;

bool OutputSink::open()
{
    m_pending.reserve(BlockSize);
    if (m_path.empty())
        return true;
    m_file = std::make_unique<QSaveFile>(QFile::decodeName(m_path.c_str()));
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = "Cannot write " + m_path + ": " + m_file->errorString().toStdString();
        return false;
    }
    return true;
}

void OutputSink::abandon()
{
    m_abandoned = true;
    m_pending.clear();
    m_file.reset(); // an uncommitted temporary file goes with it
}

void OutputSink::write(std::string_view bytes)
{
    if (m_abandoned)
        return;
    if (m_pending.size() + bytes.size() > BlockSize)
        flush();
    if (bytes.size() >= BlockSize) {
        m_pending.assign(bytes);
        flush();
        return;
    }
    m_pending.append(bytes);
}

void OutputSink::flush()
{
    if (m_pending.empty())
        return;
    if (m_error.empty()) {
        if (m_file) {
            if (m_file->write(m_pending.data(), qint64(m_pending.size())) != qint64(m_pending.size()))
                m_error = "Cannot write " + m_path + ": " + m_file->errorString().toStdString();
        } else if (std::fwrite(m_pending.data(), 1, m_pending.size(), stdout) != m_pending.size()) {
            m_error = std::string("Cannot write the output: ") + std::strerror(errno);
        }
    }
    m_pending.clear();
}

bool OutputSink::finish()
{
    if (m_abandoned)
        return m_error.empty();
    flush();
    if (m_file) {
        if (!m_error.empty()) {
            m_file->cancelWriting();
            m_file->commit();
            return false;
        }
        if (!m_file->commit()) {
            m_error = "Cannot write " + m_path + ": " + m_file->errorString().toStdString();
            return false;
        }
        return true;
    }
    if (std::fflush(stdout) != 0 && m_error.empty())
        m_error = std::string("Cannot write the output: ") + std::strerror(errno);
    return m_error.empty();
}
