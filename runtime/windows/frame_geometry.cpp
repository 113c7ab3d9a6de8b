// The frame's size, place and maximised state, kept in the user's
// configuration folder when it closes and taken again when it opens, fitted
// into the screen it opens on; the definition's size the first time.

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
    QByteArray kept = file.value(geometryKey(frame)).toByteArray();
    // Read through a window that is never shown: what this program did not
    // write leaves the defined size.
    QWidget reading;
    if (kept.isEmpty() || !reading.restoreGeometry(kept))
        return;
    // A screen that is smaller now, or gone, would leave the frame partly
    // out of sight; a maximised frame keeps a normal size that fits too.
    const QRect normal = reading.normalGeometry();
    const QRect fitted = fittedInto(availableAreaFor(normal), normal, frame.frame->minimumSize());
    if (fitted == normal) {
        frame.frame->restoreGeometry(kept);
        return;
    }
    QWidget fitting;
    fitting.setGeometry(fitted);
    frame.frame->restoreGeometry(fitting.saveGeometry());
    if (reading.isMaximized())
        frame.frame->setWindowState(frame.frame->windowState() | Qt::WindowMaximized);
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
