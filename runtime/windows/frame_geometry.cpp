// The frame's size, place and maximised state, kept in the user's
// configuration folder when it closes and taken again when it opens; the
// definition's size the first time.

#include "runtime/windows/window_impl.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace rt {

namespace {

QString settingsPath()
{
    // Read from the environment each time, so that it follows the user's home.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("adressen/windows.conf"));
}

QString geometryKey(const WindowImpl& frame)
{
    return QString::fromStdString(frame.definition.label) + QStringLiteral("/geometry");
}

} // namespace

void restoreFrameGeometry(WindowImpl& frame)
{
    if (!frame.frame || !QFileInfo(settingsPath()).isFile())
        return;
    const QSettings file(settingsPath(), QSettings::IniFormat);
    const QByteArray kept = file.value(geometryKey(frame)).toByteArray();
    // What this program did not write leaves the defined size.
    if (!kept.isEmpty())
        frame.frame->restoreGeometry(kept);
}

void keepFrameGeometry(const WindowImpl& frame)
{
    if (!frame.frame)
        return;
    const QString path = settingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    file.setValue(geometryKey(frame), frame.frame->saveGeometry());
    file.sync(); // a folder that cannot be written leaves the defined size for next time
}

} // namespace rt
