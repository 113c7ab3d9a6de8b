// The size a control takes where its definition leaves it to the system:
// prompts and texts from their text, entries and display strings from
// their picture, all in the control's own font. A control whose font
// changes later takes its default size again in the new font.

#include "runtime/windows/window_impl.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace rt {

QSize defaultSize(const ControlDefinition& control, QWidget& widget)
{
    QSize natural = widget.sizeHint();
    if (control.kind != ControlKind::Entry && control.kind != ControlKind::DisplayString)
        return natural;
    const QFontMetrics metrics(widget.font());
    // Wide enough for the picture's characters, digits (postal codes) too.
    const int character = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
    int frame = 0;
    if (qobject_cast<QLineEdit*>(&widget)) {
        // An entry's own hint is 17 characters wide plus its frame and margins.
        frame = std::max(natural.width() - 17 * metrics.horizontalAdvance(QLatin1Char('x')), 0);
    }
    natural.setWidth(character * pictureWidth(control.text) + frame);
    return natural;
}

void fitDefaultSize(WindowImpl& window, int equate)
{
    auto found = window.controls.find(equate);
    if (found == window.controls.end() || !found->second.widget)
        return;
    const ControlDefinition& control = *found->second.definition;
    QWidget& widget = *found->second.widget;
    if (control.at.width != DEFAULT && control.at.height != DEFAULT)
        return;
    const QSize natural = defaultSize(control, widget);
    widget.resize(control.at.width == DEFAULT ? natural.width() : widget.width(),
                  control.at.height == DEFAULT ? natural.height() : widget.height());
}

} // namespace rt
