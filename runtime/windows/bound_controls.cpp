// Entries and display strings bound to the procedure's variables, lists to
// their queues. An entry
// takes at most its picture's width in characters (not bytes, not UTF-16
// units), and every keystroke it accepts lands in its variable at once, so
// that the variable always holds what the user sees.

#include "runtime/windows/list_control.h"
#include "runtime/windows/window_impl.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace rt {

namespace {

// What the entry takes of a text: cut to the picture's width, blanks kept.
QString fitted(const QString& typed, int width)
{
    return QString::fromStdString(cutToWidth(typed.toStdString(), width));
}

void keepToWidth(QLineEdit& entry, int width, FixedText* variable)
{
    QObject::connect(&entry, &QLineEdit::textEdited, &entry, [&entry, width, variable](const QString& typed) {
        const QString kept = fitted(typed, width);
        if (kept != typed) {
            const int cursor = std::min(entry.cursorPosition(), static_cast<int>(kept.size()));
            entry.setText(kept);
            entry.setCursorPosition(cursor);
        }
        if (variable)
            *variable = kept.toStdString();
    });
}

} // namespace

void bindControls(WindowImpl& window, const std::vector<Binding>& bindings)
{
    for (const Binding& binding : bindings) {
        if (!window.controls.count(binding.equate))
            continue;
        if (binding.variable)
            window.bound[binding.equate] = binding.variable;
        if (ListControl* list = listOf(window, binding.equate))
            list->bind(binding.rows);
    }
    for (auto& [equate, control] : window.controls) {
        if (control.definition->kind != ControlKind::Entry)
            continue;
        auto found = window.bound.find(equate);
        FixedText* variable = found == window.bound.end() ? nullptr : found->second;
        int width = pictureWidth(control.definition->text);
        if (variable)
            width = std::min(width, variable->width());
        keepToWidth(*static_cast<QLineEdit*>(control.widget.data()), width, variable);
    }
}

void showBoundValues(WindowImpl& window)
{
    for (auto& [equate, control] : window.controls)
        if (ListControl* list = listOf(window, equate))
            list->redisplay();
    for (auto& [equate, variable] : window.bound) {
        QWidget* widget = window.controls.at(equate).widget;
        if (!widget)
            continue;
        const QString value = QString::fromStdString(variable->clip());
        if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
            // What the user is typing stays as it is, trailing blanks and
            // the cursor included, while it says the same.
            if (!(*variable == entry->text().toStdString()))
                entry->setText(value);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(value);
        }
    }
}

void acceptEntries(WindowImpl& window)
{
    for (auto& [equate, variable] : window.bound)
        if (auto* entry = qobject_cast<QLineEdit*>(window.controls.at(equate).widget.data()))
            *variable = fitted(entry->text(), variable->width()).toStdString();
}

} // namespace rt
