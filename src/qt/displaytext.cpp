/*
 * Converts between bytes and QString for display: each chunk is tried as UTF-8 and falls back to
 * Latin-1, file names go through Qt's file-name encoding, and message text has its line breaks
 * made LF.
 */
#include "qt/displaytext.h"

#include <QFile>
#include <QStringDecoder>

QString DisplayText::fromBytes(std::string_view bytes)
{
    const QByteArrayView view(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(view);
}

std::string DisplayText::toBytes(const QString &text)
{
    return text.toStdString();
}

QString DisplayText::fromPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string DisplayText::toPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString DisplayText::fromLines(std::string_view bytes)
{
    // Neither CR nor LF occurs within a UTF-8 sequence, so no line cut here splits a character.
    QString text;
    text.reserve(qsizetype(bytes.size()));
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        // The CR or LF stays with its line: "a\r\nb" is decoded as "a\r", "\n" and "b".
        const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
        text += fromBytes(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return text;
}

QString DisplayText::forMessage(std::string_view bytes)
{
    QString shown = fromLines(bytes);
    // CR LF is replaced first, so it becomes one LF rather than two.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}
