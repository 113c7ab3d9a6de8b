// Windows kept inside the part of a screen that they may take: the screen's
// available area, without the desktop's panels.

#include "runtime/windows/window_impl.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace rt {

namespace {

const char* const DECORATION_PENDING = "rtDecorationPending";

// The title bar and border as the platform knows them now: the widget's
// own frame geometry is taken again only when the window moves or is
// resized, which a window manager's decorating need not do.
QMargins decorationOf(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle())
        return handle->frameMargins();
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// A window manager gives a window its title bar and border only once the
// window is shown (or later still, when it grew before the manager took
// it), so a fit made before left room for none and the title bar may lie
// above the screen: the window is fitted once more as soon as its
// decoration is known, whichever of its widget's or its platform window's
// events comes first after that.
void fitOnceDecorated(QWidget& window, QEvent::Type type)
{
    if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Paint && type != QEvent::Expose &&
        type != QEvent::WindowActivate)
        return;
    if (!window.property(DECORATION_PENDING).toBool() || decorationOf(window).isNull())
        return;
    window.setProperty(DECORATION_PENDING, false);
    fitIntoScreen(window);
}

// The widget whose platform window this is.
QWidget* widgetOf(const QObject* watched)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == watched)
            return window;
    return nullptr;
}

// Fits a window into its screen when it is shown, once more when its
// decoration is known, and when it comes back from being maximised (its
// normal size was fitted before the desktop gave it its decoration). What
// the program itself makes larger stays so.
class KeepOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType()) {
            if (auto* window = qobject_cast<QWidget*>(parent()))
                fitOnceDecorated(*window, event->type());
            return false;
        }
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        fitOnceDecorated(*window, event->type());
        switch (event->type()) {
        case QEvent::Show:
            if (QWindow* handle = window->windowHandle(); handle && !watching_) {
                watching_ = true;
                handle->installEventFilter(this);
            }
            fitIntoScreen(*window);
            break;
        case QEvent::WindowStateChange:
            // Its normal size comes with a later resize.
            if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) &&
                !window->isMaximized())
                restored_ = true;
            break;
        case QEvent::Resize:
            if (restored_ && !window->isMaximized()) {
                restored_ = false;
                fitIntoScreen(*window);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool restored_ = false;
    bool watching_ = false;
};

// Keeps every dialog inside its screen when it is shown, once more when
// its decoration is known, and whenever it grows (a dialog that shows more
// of itself, as Print Setup's options).
class KeepDialogsOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType()) {
            if (event->type() == QEvent::Expose)
                if (QWidget* window = widgetOf(watched); window && window->windowType() == Qt::Dialog)
                    fitOnceDecorated(*window, event->type());
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || window->windowType() != Qt::Dialog)
            return false;
        fitOnceDecorated(*window, event->type());
        if (event->type() == QEvent::Show)
            fitIntoScreen(*window);
        else if (event->type() == QEvent::Resize)
            fitIntoScreen(*window);
        return false;
    }
};

} // namespace

QRect availableAreaFor(const QRect& rect)
{
    // The screen that holds the most of it; where it lies on none (a
    // monitor that has been unplugged), the one the desktop puts first.
    const QScreen* holding = nullptr;
    qint64 largest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry() & rect;
        const qint64 area = qint64(common.width()) * common.height();
        if (area > largest) {
            largest = area;
            holding = screen;
        }
    }
    if (!holding)
        holding = QGuiApplication::primaryScreen();
    return holding ? holding->availableGeometry() : rect;
}

QRect fittedInto(const QRect& area, const QRect& rect, QSize least)
{
    const QSize size = rect.size().boundedTo(area.size()).expandedTo(least);
    const int x = std::max(area.left(), std::min(rect.left(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(rect.top(), area.top() + area.height() - size.height()));
    return {QPoint(x, y), size};
}

void fitIntoScreen(QWidget& window)
{
    if (window.isMaximized() || window.isFullScreen() || window.isMinimized())
        return;
    // The decoration the desktop gives the window, known once it is shown.
    const QMargins decoration = decorationOf(window);
    if (decoration.isNull())
        window.setProperty(DECORATION_PENDING, true);
    const QRect inner = window.geometry();
    const QRect area = availableAreaFor(inner.marginsAdded(decoration)).marginsRemoved(decoration);
    const QRect fitted = fittedInto(area, inner, window.minimumSize());
    if (fitted != inner)
        window.setGeometry(fitted);
}

void keepOnScreen(QWidget& window)
{
    window.installEventFilter(new KeepOnScreen(&window));
}

void keepDialogsOnScreen()
{
    static KeepDialogsOnScreen* keeping = nullptr;
    if (!keeping) {
        keeping = new KeepDialogsOnScreen(qApp);
        qApp->installEventFilter(keeping);
    }
}

} // namespace rt
