// Builds the Qt widgets of an ordinary window, top-level or inside the
// frame, and turns what the user does to its frame into events.

#include "runtime/windows/window_impl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace rt {

DialogUnits DialogUnits::of(const QFont& font)
{
    // The average character width is that of the 52 letters, rounded as
    // the original platform rounds it; a font's own "average width" counts
    // every glyph and comes out wider.
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int average = (letters / 26 + 1) / 2;
    return {average / 4.0, metrics.height() / 8.0};
}

QFont fontFrom(const FontSpec& wanted, const QFont& base)
{
    QFont font = base;
    if (!wanted.name.empty())
        font.setFamily(QString::fromStdString(wanted.name));
    if (wanted.size > 0)
        font.setPointSize(wanted.size);
    if (wanted.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(wanted.weight));
    return font;
}

namespace {

bool timersWithoutDelay = false;

// Turns what the user does to the window's frame into events: closing it,
// activating it, and the keys the window answers itself.
class WindowEvents : public QObject {
public:
    WindowEvents(WindowImpl& window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->property("rtClosing").toBool())
                return false;
            event->ignore();
            window_.enqueue(Event::CloseWindow, 0, true);
            return true;
        }
        if (event->type() == QEvent::KeyPress)
            return handleWindowKey(window_, *static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::WindowActivate && !window_.definition.mdiChild)
            window_.enqueue(Event::GainFocus, 0, false);
        return false;
    }

private:
    WindowImpl& window_;
};

} // namespace

void timersAtOnce(bool atOnce)
{
    timersWithoutDelay = atOnce;
}

void installWindowEvents(WindowImpl& window, QWidget* watched)
{
    watched->installEventFilter(new WindowEvents(window, watched));
}

void buildWindow(WindowImpl& window)
{
    const WindowDefinition& definition = window.definition;
    keepDialogsOnScreen();
    window.font = definition.font ? fontFrom(*definition.font, QApplication::font()) : QApplication::font();
    window.units = DialogUnits::of(window.font);
    const QString title = QString::fromStdString(definition.title);
    const QSize size(window.units.across(definition.at.width), window.units.down(definition.at.height));

    if (definition.mdiChild) {
        QMdiArea* area = applicationFrame()->mdiArea;
        auto* client = new QWidget;
        client->setObjectName(QString::fromStdString(definition.label));
        client->setFont(window.font);
        client->resize(size);
        client->setMinimumSize(size / 2);
        auto* sub = area->addSubWindow(client);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWindowTitle(title);
        sub->resize(sub->sizeHint().expandedTo(size));
        // The frame's Ctrl+F4 closes whichever window is active; the same
        // key in each window's own menu would make it ambiguous.
        for (QAction* action : sub->systemMenu()->actions())
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4)) {
                action->setText(action->text() + QStringLiteral("\t") + action->shortcut().toString());
                action->setShortcut(QKeySequence());
            }
        installWindowEvents(window, sub);
        WindowImpl* target = &window;
        QObject::connect(area, &QMdiArea::subWindowActivated, sub, [target, sub](QMdiSubWindow* active) {
            if (active == sub)
                target->enqueue(Event::GainFocus, 0, false);
        });
        window.subWindow = sub;
        window.top = sub;
        window.client = client;
        followClientSize(window);
    } else {
        // A title and a close box: an ordinary window is closed, not sized.
        // It has no parent: it stands over another window when it opens.
        auto* top = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        top->setObjectName(QString::fromStdString(definition.label));
        top->setWindowTitle(title);
        top->setFont(window.font);
        top->setFixedSize(size);
        QPoint origin(0, 0);
        WindowImpl* frame = applicationFrame();
        if (frame && frame->mdiArea)
            origin = frame->mdiArea->mapToGlobal(QPoint(0, 0));
        if (definition.at.x == DEFAULT || definition.at.y == DEFAULT) {
            if (frame && frame->top)
                origin = frame->top->geometry().center() - QPoint(size.width() / 2, size.height() / 2);
            top->move(origin);
        } else {
            top->move(origin + QPoint(window.units.across(definition.at.x), window.units.down(definition.at.y)));
        }
        installWindowEvents(window, top);
        window.top = top;
        window.client = top;
    }
    if (definition.timer > 0) {
        window.timer = new QTimer(window.top);
        window.timer->setInterval(timersWithoutDelay ? 0 : definition.timer * 10);
        WindowImpl* target = &window;
        QObject::connect(window.timer, &QTimer::timeout, window.timer,
                         [target] { target->enqueue(Event::Timer, 0, false); });
    }
}

} // namespace rt
