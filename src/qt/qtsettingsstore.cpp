#include "qt/qtsettingsstore.h"

#include "core/failure.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QtSettingsStore::QtSettingsStore(QString folder) : m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString QtSettingsStore::filePath(const std::string &application) const
{
    return m_folder + "/" + QString::fromStdString(application) + ".ini";
}

std::string QtSettingsStore::readSetting(const std::string &application, const std::string &section,
                                         const std::string &key, const std::string &defaultValue)
{
    // No caching: every read asks the file, so another run's writes are seen.
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(QString::fromStdString(section));
    const QVariant value = settings.value(QString::fromStdString(key));
    if (!value.isValid())
        return defaultValue;
    return value.toString().toStdString();
}

void QtSettingsStore::writeSetting(const std::string &application, const std::string &section, const std::string &key,
                                   const std::string &text)
{
    QDir().mkpath(m_folder);
    QSettings settings(filePath(application), QSettings::IniFormat);
    settings.beginGroup(QString::fromStdString(section));
    settings.setValue(QString::fromStdString(key), QString::fromStdString(text));
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(Failure::PermissionDenied,
                      "Permission denied: cannot write the settings file " + filePath(application).toStdString());
}
