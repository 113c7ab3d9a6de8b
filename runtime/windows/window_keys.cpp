// The keys a window itself answers: Enter presses the button that has the
// focus, else the window's default button; Escape closes an ordinary
// window as its close box does. They reach the window when the control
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
    if (key.matches(QKeySequence::Cancel) && key.modifiers() == Qt::NoModifier && !window.definition.mdiChild) {
        window.enqueue(Event::CloseWindow, 0, true);
        return true;
    }
    return false;
}

} // namespace rt
