/*
 * Gives an entry a completer on the first call and only swaps its list of texts on later ones, so
 * the connection that copies a chosen text into the entry's variable is made once.
 */
#include "runtime/windows/completion.h"

#include "runtime/windows/window_impl.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace rt {

void offerCompletions(Window& window, int equate, const std::vector<std::string>& texts)
{
    WindowImpl& impl = window.impl();
    const auto control = impl.controls.find(equate);
    auto* entry = control == impl.controls.end() ? nullptr : qobject_cast<QLineEdit*>(control->second.widget.data());
    // An unknown equate, or a control that is not an entry, is passed over silently.
    if (!entry)
        return;
    QStringList offered;
    for (const std::string& text : texts)
        offered << QString::fromStdString(text);
    if (QCompleter* completer = entry->completer()) {
        static_cast<QStringListModel*>(completer->model())->setStringList(offered);
        return;
    }
    auto* completer = new QCompleter(new QStringListModel(offered, entry), entry);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    entry->setCompleter(completer);
    // The entry's text is set, not typed: its variable follows it here.
    FixedText* variable = impl.bound.count(equate) ? impl.bound.at(equate) : nullptr;
    // The variable was looked up once, so bindControls must have run before the first call, and
    // the variable must outlive the entry.
    QObject::connect(completer, qOverload<const QString&>(&QCompleter::activated), entry, [variable](const QString& text) {
        if (variable)
            *variable = text.toStdString();
    });
}

} // namespace rt
