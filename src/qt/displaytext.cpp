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

QString DisplayText::forMessage(std::string_view bytes)
{
    QString shown = fromBytes(bytes);
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}
