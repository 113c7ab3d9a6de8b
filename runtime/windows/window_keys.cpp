// The keys a window itself answers: Enter presses the button that has the
// focus, else the window's default button; Escape closes an ordinary
// window as its close box does, and a window inside the frame as its Close
// or Cancel button does. They reach the window when the control
// that has the focus leaves them alone, as an entry does.

#include "runtime/windows/window_impl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace rt {

namespace {

QPushButton* defaultButton(WindowImpl& window)
{
    for (auto& [equate, control] : window.controls) {
        auto* button = qobject_cast<QPushButton*>(control.widget.data());
        if (button && button->isDefault())
            return button;
    }
    return nullptr;
}

// The button that leaves the window without doing anything else.
QPushButton* closeOrCancel(WindowImpl& window)
{
    for (auto& [equate, control] : window.controls) {
        auto* button = qobject_cast<QPushButton*>(control.widget.data());
        const QString text = QString::fromStdString(control.definition->text).remove(QLatin1Char('&'));
        if (button && control.definition->kind == ControlKind::Button &&
            (text == QLatin1String("Close") || text == QLatin1String("Cancel")))
            return button;
    }
    return nullptr;
}

bool isEnter(const QKeyEvent& key)
{
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

} // namespace

bool handleWindowKey(WindowImpl& window, QKeyEvent& key)
{
    if (window.definition.kind != WindowKind::Window || window.closed || window.blocked > 0)
        return false;
    if (isEnter(key)) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QPushButton* target =
            focused && window.client && window.client->isAncestorOf(focused) ? focused : defaultButton(window);
        if (target && target->isEnabled() && target->isVisible())
            target->click();
        return true;
    }
    if (key.matches(QKeySequence::Cancel) && key.modifiers() == Qt::NoModifier) {
        // A window inside the frame has no close box of its own at hand:
        // its Close or Cancel button is pressed, where it has one.
        if (!window.definition.mdiChild) {
            window.enqueue(Event::CloseWindow, 0, true);
        } else if (QPushButton* button = closeOrCancel(window); button && button->isEnabled() && button->isVisible()) {
            button->click();
        } else {
            return false;
        }
        return true;
    }
    return false;
}

} // namespace rt
