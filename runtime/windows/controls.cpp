// Builds a window's controls from their definitions and carries control
// properties over to the widgets.

#include "runtime/windows/gauge.h"
#include "runtime/windows/list_control.h"
#include "runtime/windows/window_impl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <stdexcept>

namespace rt {

namespace {

QColor qColor(const Color& color)
{
    return QColor(color.red, color.green, color.blue);
}

// A rectangle that paints itself from an optional fill and an optional frame; with neither it
// paints nothing.
class BoxWidget : public QWidget {
public:
    BoxWidget(std::optional<Color> fill, std::optional<Color> line, QWidget* parent)
        : QWidget(parent), fill_(fill), line_(line)
    {
        // Mouse events pass through to what lies beneath, so a box laid over other controls does
        // not keep clicks from them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRect area = rect();
        if (line_) {
            painter.setPen(qColor(*line_));
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size. In a
            // widget 10 pixels wide the area becomes 9, so that the right line falls on the last
            // pixel, 9, and not outside.
            area.adjust(0, 0, -1, -1);
        } else {
            // A painter starts with a solid pen, so without this a box with no frame would still
            // get an outline.
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(fill_ ? QBrush(qColor(*fill_)) : QBrush(Qt::NoBrush));
        painter.drawRect(area);
    }

private:
    std::optional<Color> fill_;
    std::optional<Color> line_;
};

} // namespace

// The number of characters a picture holds: "s40" and "S40" give 40. Whatever is not an s followed
// by digits alone, the empty text included, counts as 20. Both the default size and the limit on
// typing rest on this.
int pictureWidth(const std::string& picture)
{
    static const QRegularExpression text("^[sS](\\d+)$");
    const auto match = text.match(QString::fromStdString(picture));
    return match.hasMatch() ? match.captured(1).toInt() : 20;
}

namespace {

// The kinds whose text may take its colour from the box behind it; the others keep the palette's
// colour unless their font names one.
bool showsText(ControlKind kind)
{
    return kind == ControlKind::FixedText || kind == ControlKind::DisplayString || kind == ControlKind::Prompt ||
           kind == ControlKind::Check;
}

// A text over a box whose colour the definition fixes is drawn in a fixed
// colour too, dark on a light box and light on a dark one: in the palette's
// text colour it could be as light as the box under a dark theme.
std::optional<Color> textColourOver(const std::vector<const ControlDefinition*>& filled,
                                    const ControlDefinition& control)
{
    // Without a fixed position there is no telling which box lies behind.
    if (control.at.x == DEFAULT || control.at.y == DEFAULT)
        return std::nullopt;
    // Backwards, because later boxes are drawn over earlier ones: where two overlap, the last is
    // the one seen behind the text. Only the control's top left corner is tested, in dialog units.
    // A box at x 10 with width 20 takes corners from 10 to 29.
    for (auto box = filled.rbegin(); box != filled.rend(); ++box) {
        const Rect& at = (*box)->at;
        if (control.at.x >= at.x && control.at.x < at.x + at.width && control.at.y >= at.y &&
            control.at.y < at.y + at.height) {
            const Color& fill = *(*box)->fill;
            // Weighted by how bright each colour looks to the eye, on a scale of 0 to 255. Yellow
            // (255, 255, 0) gives 225 and so black text; dark blue (0, 0, 128) gives 14 and so
            // white text.
            const int lightness = (299 * fill.red + 587 * fill.green + 114 * fill.blue) / 1000;
            return lightness >= 128 ? Color{0, 0, 0} : Color{255, 255, 255};
        }
    }
    return std::nullopt;
}

} // namespace

// Makes each widget in the order of the definitions, which is also the stacking order, and enters
// the named ones in window.controls, where bindControls and applyProperty find them. The entries
// point into window.definition.controls, so that vector must not change while the controls are in
// use.
void buildControls(WindowImpl& window)
{
    // The first named control becomes 1, as applyProperty takes 0 for the window itself and
    // negative numbers for menu entries. A named control, an unnamed box and another named control
    // get 1, none and 2.
    int equate = 0;
    std::vector<const ControlDefinition*> filled; // boxes with a colour, in drawing order
    for (const ControlDefinition& control : window.definition.controls) {
        // Controls without a name get no number; the others count on.
        if (!control.equate.empty())
            ++equate;
        const QFont font = control.font ? fontFrom(*control.font, window.font) : window.font;
        const QString text = QString::fromStdString(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Box:
            widget = new BoxWidget(control.fill, control.frameLine, window.client);
            break;
        case ControlKind::FixedText:
        case ControlKind::DisplayString:
        case ControlKind::Prompt: {
            // A display string's text is its picture, not something to show; it stays empty until
            // showBoundValues fills it.
            auto* label = new QLabel(control.kind == ControlKind::DisplayString ? QString() : text,
                                     window.client);
            // Otherwise the label would guess the format, and a text that looks like markup would
            // be rendered instead of shown as written.
            label->setTextFormat(Qt::PlainText);
            if (control.kind == ControlKind::FixedText)
                label->setText(QString(text).replace("&", "&&"));
            if (control.centred)
                label->setAlignment(Qt::AlignCenter);
            // A display string two lines high or more takes a long text on
            // as many lines as it has.
            if (control.kind == ControlKind::DisplayString && control.at.height != DEFAULT && control.at.height >= 16) {
                label->setWordWrap(true);
                // Comes after the centring above and replaces it, so a tall display string starts
                // at the top left even if defined as centred.
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            widget = label;
            break;
        }
        case ControlKind::Entry: {
            // The picture's width is kept by the binding, in characters.
            widget = new QLineEdit(window.client);
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, window.client);
            button->setDefault(control.defaultButton);
            // Leaves the default button to the definition; with auto-default on, a button in a
            // dialog can become the default merely by having the focus.
            button->setAutoDefault(false);
            WindowImpl* target = &window;
            // Marked as coming from the user, so the click is dropped while the window is blocked.
            // The handler keeps the window's address, which must stay valid as long as the button
            // can be clicked.
            QObject::connect(button, &QPushButton::clicked, button,
                             [target, equate] { target->enqueue(Event::Accepted, equate, true); });
            widget = button;
            break;
        }
        case ControlKind::List:
            widget = buildList(window, control, equate);
            break;
        case ControlKind::Choice: {
            // What the user picks is taken by the binding.
            auto* choice = new QComboBox(window.client);
            choice->setEditable(false);
            // Splitting an empty text would give one empty choice, not none.
            if (!text.isEmpty())
                choice->addItems(text.split(QLatin1Char('|')));
            widget = choice;
            break;
        }
        case ControlKind::Check:
            widget = new QCheckBox(text, window.client);
            break;
        case ControlKind::Drawing:
            widget = buildDrawing(text, window.client);
            break;
        }
        widget->setObjectName(QString::fromStdString(control.equate));
        widget->setProperty("equate", equate);
        // Must come before the size is worked out below, since defaultSize measures in the
        // widget's own font.
        widget->setFont(font);
        std::optional<Color> colour = control.font ? control.font->color : std::nullopt;
        // A colour named in the font wins; the box behind is asked only when there is none.
        if (!colour && showsText(control.kind))
            colour = textColourOver(filled, control);
        if (colour) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, qColor(*colour));
            widget->setPalette(palette);
        }
        // Remembered only with a fixed width and height, which textColourOver needs for its test.
        // As the box is added when its turn comes, it affects only controls defined after it.
        if (control.kind == ControlKind::Box && control.fill && control.at.width != DEFAULT &&
            control.at.height != DEFAULT)
            filled.push_back(&control);
        int width = control.at.width == DEFAULT ? 0 : window.units.across(control.at.width);
        int height = control.at.height == DEFAULT ? 0 : window.units.down(control.at.height);
        // Zero stands for a measure still to be found, so a defined size that comes to zero pixels
        // also takes the natural one. Width and height are filled in separately: a fixed width can
        // go with a default height.
        if (width == 0 || height == 0) {
            const QSize natural = defaultSize(control, *widget);
            if (width == 0)
                width = natural.width();
            if (height == 0)
                height = natural.height();
        }
        widget->setGeometry(window.units.across(control.at.x == DEFAULT ? 0 : control.at.x),
                            window.units.down(control.at.y == DEFAULT ? 0 : control.at.y), width, height);
        if (control.gauge)
            makeGauge(*widget);
        // An unnamed control lives on as a child of the client area, but no binding or property
        // can reach it.
        if (!control.equate.empty())
            window.controls[equate] = {&control, widget};
    }
    // A prompt's mnemonic leads to the control that follows it.
    for (auto& [number, control] : window.controls) {
        if (control.definition->kind != ControlKind::Prompt)
            continue;
        // Done once all controls exist, as the one that follows is not yet made when its prompt
        // is. Prompt 3 leads to control 4 even if unnamed controls stand between them; a prompt
        // that comes last leads nowhere.
        auto next = window.controls.find(number + 1);
        if (next != window.controls.end())
            static_cast<QLabel*>(control.widget.data())->setBuddy(next->second.widget);
    }
}

// Sets one property on a menu entry, the window or a control, told apart by the sign of the
// equate. An unknown equate, a widget that is gone or a property that does not suit the target
// changes nothing.
void WindowImpl::applyProperty(int equate, Property property, const PropertyValue& value)
{
    const int number = std::holds_alternative<int>(value) ? std::get<int>(value) : 0;
    // Numbers are turned into text and read back below with toInt, so 1 and "1" work alike. A text
    // that is no number reads as 0, which for Disabled means enabled and for Hidden means shown.
    const QString text = std::holds_alternative<std::string>(value)
                             ? QString::fromStdString(std::get<std::string>(value))
                             : QString::number(number);
    // Changes one trait of a copy and keeps the rest of the font. The last branch takes everything
    // else for a weight, so it may be called only when fontProperty holds.
    auto adjustFont = [&](QFont font) {
        if (property == Property::FontName)
            font.setFamily(text);
        else if (property == Property::FontSize)
            font.setPointSize(text.toInt());
        else
            font.setWeight(static_cast<QFont::Weight>(text.toInt()));
        return font;
    };
    const bool fontProperty = property == Property::FontName || property == Property::FontSize ||
                              property == Property::FontWeight;

    if (equate < 0) {
        auto item = menuItems.find(equate);
        if (item == menuItems.end() || !item->second.action)
            return;
        QAction* action = item->second.action;
        if (fontProperty)
            action->setFont(adjustFont(action->font()));
        else if (property == Property::Text)
            action->setText(text);
        else if (property == Property::Disabled)
            action->setEnabled(text.toInt() == 0);
        else if (property == Property::Hidden)
            action->setVisible(text.toInt() == 0);
        return;
    }
    if (equate == 0) {
        if (!top)
            return;
        if (property == Property::Text)
            top->setWindowTitle(text);
        return;
    }
    auto found = controls.find(equate);
    if (found == controls.end() || !found->second.widget)
        return;
    QWidget* widget = found->second.widget;
    if (fontProperty) {
        widget->setFont(adjustFont(widget->font()));
        // After the new font is set, because the size is measured in it; a width or height fixed
        // by the definition stays.
        fitDefaultSize(*this, equate);
    } else if (property == Property::Text) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setText(text);
        else if (auto* entry = qobject_cast<QLineEdit*>(widget))
            entry->setText(text);
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->setText(text);
    } else if (property == Property::Width) {
        // The value is in dialog units, like the definition's sizes; the height stays in pixels as
        // it is.
        widget->resize(units.across(text.toInt()), widget->height());
    } else if (property == Property::Default) {
        if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setDefault(text.toInt() != 0);
    } else if (property == Property::Disabled) {
        widget->setEnabled(text.toInt() == 0);
    } else if (property == Property::Hidden) {
        widget->setVisible(text.toInt() == 0);
    } else if (property == Property::Thumb) {
        if (ListControl* list = listOf(*this, equate))
            list->setThumb(text.toInt());
    }
}

} // namespace rt
