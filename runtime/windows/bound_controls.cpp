// Entries and display strings bound to the procedure's variables, lists to
// their queues. An entry
// takes at most its picture's width in characters (not bytes, not UTF-16
// units), and every keystroke it accepts lands in its variable at once, so
// that the variable always holds what the user sees. A choice and a check
// box put what the user changed into their variables the same way, then
// raise their accepted event; what the procedure changes raises none.

#include "runtime/windows/list_control.h"
#include "runtime/windows/window_impl.h"

#include <QCheckBox>
#include <QComboBox>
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

void reportChoices(WindowImpl& window, int equate, QWidget& widget)
{
    WindowImpl* target = &window;
    if (auto* choice = qobject_cast<QComboBox*>(&widget)) {
        QObject::connect(choice, &QComboBox::activated, choice, [target, equate, choice](int) {
            auto found = target->bound.find(equate);
            if (found != target->bound.end())
                *found->second = choice->currentText().toStdString();
            target->enqueue(Event::Accepted, equate, true);
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(&widget)) {
        QObject::connect(check, &QCheckBox::clicked, check, [target, equate](bool checked) {
            auto found = target->boundNumbers.find(equate);
            if (found != target->boundNumbers.end())
                *found->second = checked ? 1 : 0;
            target->enqueue(Event::Accepted, equate, true);
        });
    }
}

} // namespace

void bindControls(WindowImpl& window, const std::vector<Binding>& bindings)
{
    for (const Binding& binding : bindings) {
        if (!window.controls.count(binding.equate))
            continue;
        if (binding.variable)
            window.bound[binding.equate] = binding.variable;
        if (binding.number)
            window.boundNumbers[binding.equate] = binding.number;
        if (ListControl* list = listOf(window, binding.equate))
            list->bind(binding.rows);
        if (binding.drawing)
            bindDrawing(*window.controls.at(binding.equate).widget, binding.drawing);
    }
    for (auto& [equate, control] : window.controls) {
        const ControlKind kind = control.definition->kind;
        if (kind == ControlKind::Choice || kind == ControlKind::Check)
            reportChoices(window, equate, *control.widget);
        if (kind != ControlKind::Entry)
            continue;
        auto found = window.bound.find(equate);
        FixedText* variable = found == window.bound.end() ? nullptr : found->second;
        int width = pictureWidth(control.definition->text);
        if (variable)
            width = std::min(width, variable->width());
        auto* entry = static_cast<QLineEdit*>(control.widget.data());
        keepToWidth(*entry, width, variable);
        if (control.definition->immediate) {
            WindowImpl* target = &window;
            const int changed = equate;
            // After the keystroke has landed in the variable.
            QObject::connect(entry, &QLineEdit::textEdited, entry,
                             [target, changed] { target->enqueue(Event::NewSelection, changed, true); });
        }
    }
}

void showBoundValues(WindowImpl& window)
{
    for (auto& [equate, control] : window.controls) {
        if (ListControl* list = listOf(window, equate))
            list->redisplay();
        if (control.definition->kind == ControlKind::Drawing && control.widget)
            redisplayDrawing(*control.widget);
    }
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
        } else if (auto* choice = qobject_cast<QComboBox*>(widget)) {
            // A text that is none of the choices shows no choice.
            choice->setCurrentIndex(choice->findText(value));
        }
    }
    for (auto& [equate, number] : window.boundNumbers)
        if (auto* check = qobject_cast<QCheckBox*>(window.controls.at(equate).widget.data()))
            check->setChecked(*number != 0);
}

void acceptEntries(WindowImpl& window)
{
    for (auto& [equate, variable] : window.bound)
        if (auto* entry = qobject_cast<QLineEdit*>(window.controls.at(equate).widget.data()))
            *variable = fitted(entry->text(), variable->width()).toStdString();
}

} // namespace rt
