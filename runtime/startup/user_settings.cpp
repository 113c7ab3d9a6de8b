/*
 * Keeps a map of texts in one INI file per name and reads it back. Both directions derive the path
 * from the name alone, and a write replaces the whole content, so callers pass the complete map.
 */
#include "runtime/startup/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace rt {

namespace {
QString pathOf(const std::string& name)
{
    // Read from the environment each time, so that it follows the user's home.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("adressen/%1.conf").arg(QString::fromStdString(name)));
}
} // namespace

std::map<std::string, std::string> userSettings(const std::string& name)
{
    std::map<std::string, std::string> values;
    const QString path = pathOf(name);
    if (!QFileInfo(path).isFile())
        return values;
    QSettings file(path, QSettings::IniFormat);
    // QSettings has parsed the file by now, so a format error shows before any key is taken.
    if (file.status() != QSettings::NoError)
        return values;
    for (const QString& key : file.childKeys())
        values[key.toStdString()] = file.value(key).toString().toStdString();
    return values;
}

bool keepUserSettings(const std::string& name, const std::map<std::string, std::string>& values)
{
    const QString path = pathOf(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    // Drops the keys of the old file, which would otherwise survive when values lacks them.
    file.clear();
    for (const auto& [key, value] : values)
        file.setValue(QString::fromStdString(key), QString::fromStdString(value));
    // Writes now instead of at destruction, so that the status covers the write.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace rt
