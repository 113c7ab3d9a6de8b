// The frame's size, place and maximised state, kept in the user's
// configuration folder when it closes and taken again when it opens, fitted
// into the screen it opens on; the first time, the room its windows need,
// never less than its defined size.

#include "runtime/windows/window_impl.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>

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

// The windows it makes room for, inside its area, with its menu bar and
// status bar around them. The screen it opens on may cut it down.
void takeRoomForItsWindows(WindowImpl& frame)
{
    QSize needed(0, 0);
    for (const WindowDefinition* window : frame.definition.roomFor)
        needed = needed.expandedTo(roomInsideFrame(*window));
    if (needed.isEmpty())
        return;
    QMainWindow& main = *frame.frame;
    const int border = frame.mdiArea ? 2 * frame.mdiArea->frameWidth() : 0;
    const int bars = main.menuBar()->sizeHint().height() + main.statusBar()->sizeHint().height();
    main.resize(main.size().expandedTo(needed + QSize(border, border + bars)));
}

} // namespace

void restoreFrameGeometry(WindowImpl& frame)
{
    if (!frame.frame)
        return;
    QByteArray kept;
    if (QFileInfo(settingsPath()).isFile())
        kept = QSettings(settingsPath(), QSettings::IniFormat).value(geometryKey(frame)).toByteArray();
    // Read through a window that is never shown: what this program did not
    // write is taken as the first time.
    QWidget reading;
    if (kept.isEmpty() || !reading.restoreGeometry(kept)) {
        takeRoomForItsWindows(frame);
        return;
    }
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
