#include "qt/qtfiledialog.h"

#include "qt/displaytext.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// "desc|pattern|desc|pattern|" becomes Qt's "desc (pattern);;desc (pattern)".
QString toQtFilter(const std::string &filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        if (!description.contains('('))
            description += " (" + parts[i + 1] + ")";
        entries << description;
    }
    return entries.join(";;");
}
} // namespace

std::string QtFileDialog::showOpen(const FileDialogSettings &settings)
{
    const QStringList files = QFileDialog::getOpenFileNames(m_parent, DisplayText::fromBytes(settings.title), QString(),
                                                            toQtFilter(settings.filter));
    if (files.isEmpty())
        return {};
    if (files.size() == 1)
        return DisplayText::toPath(files.front());
    // Several files come back as the folder and the names, NUL-separated, as the command expects.
    std::string joined = DisplayText::toPath(QFileInfo(files.front()).absolutePath());
    for (const QString &file : files) {
        joined.push_back('\0');
        joined += DisplayText::toPath(QFileInfo(file).fileName());
    }
    return joined;
}

std::string QtFileDialog::showSave(const FileDialogSettings &settings)
{
    // The program asks its own overwrite question, so the dialog must not ask one too.
    const QString file = QFileDialog::getSaveFileName(
        m_parent, DisplayText::fromBytes(settings.title), DisplayText::fromPath(settings.fileName),
        toQtFilter(settings.filter), nullptr, QFileDialog::DontConfirmOverwrite);
    return DisplayText::toPath(file);
}
