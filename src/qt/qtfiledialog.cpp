#include "qt/qtfiledialog.h"

#include "qt/displaytext.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QStringList filterParts(const std::string &filter)
{
    return DisplayText::fromBytes(filter).split('|', Qt::SkipEmptyParts);
}

// The system's own patterns take the form "*.txt;*.log"; Qt wants them apart by spaces.
QStringList qtPatterns(const QString &patterns)
{
    QStringList converted;
    for (const QString &pattern : patterns.split(';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        converted << (trimmed == "*.*" ? QStringLiteral("*") : trimmed);
    }
    return converted;
}
} // namespace

QString QtFileDialog::toQtFilter(const std::string &filter)
{
    // Qt reads the patterns out of the description's last parentheses, so those are rebuilt from the pattern field.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filterParts(filter);
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(shownPatterns);
        entries << description + " (" + qtPatterns(parts[i + 1]).join(' ') + ")";
    }
    return entries.join(";;");
}

QString QtFileDialog::defaultSuffix(const std::string &filter)
{
    const QStringList parts = filterParts(filter);
    if (parts.size() < 2)
        return {};
    static const QRegularExpression plainSuffix(QStringLiteral("^\\*\\.([^.*?\\[\\];]+)$"));
    const QRegularExpressionMatch match = plainSuffix.match(parts[1].trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

QString QtFileDialog::withDefaultSuffix(const QString &file, const QString &suffix)
{
    if (file.isEmpty() || suffix.isEmpty() || QFileInfo(file).fileName().contains('.'))
        return file;
    return file + "." + suffix;
}

std::vector<std::string> QtFileDialog::showOpen(const FileDialogSettings &settings)
{
    const QStringList files = QFileDialog::getOpenFileNames(m_parent, DisplayText::fromBytes(settings.title), QString(),
                                                            toQtFilter(settings.filter));
    std::vector<std::string> paths;
    for (const QString &file : files)
        paths.push_back(DisplayText::toPath(file));
    return paths;
}

std::string QtFileDialog::showSave(const FileDialogSettings &settings)
{
    // The program asks its own overwrite question, so the dialog must not ask one too; it is asked about the
    // name with its suffix added, which is the file that will be written.
    const QString file = QFileDialog::getSaveFileName(
        m_parent, DisplayText::fromBytes(settings.title), DisplayText::fromPath(settings.fileName),
        toQtFilter(settings.filter), nullptr, QFileDialog::DontConfirmOverwrite);
    return DisplayText::toPath(withDefaultSuffix(file, defaultSuffix(settings.filter)));
}
