// Builds the Qt widgets of a window instance from its definition and
// carries control properties over to them.

#include "runtime/window_impl.h"
#include "runtime/menu_bar_style.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

#include <stdexcept>

namespace rt {

// A horizontal unit is a quarter of the average letter width, a vertical one an eighth of the font
// height.
DialogUnits DialogUnits::of(const QFont& font)
{
    // The average character width is that of the 52 letters, rounded as
    // the original platform rounds it; a font's own "average width" counts
    // every glyph and comes out wider.
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average, and adding 1 before halving rounds to the nearest
    // pixel. With 338 pixels for the 52 letters, 338 / 26 = 13 and (13 + 1) / 2 = 7, where the
    // true average is 6.5.
    const int average = (letters / 26 + 1) / 2;
    return {average / 4.0, metrics.height() / 8.0};
}

// An empty name and a size or weight of 0 keep what the base font has, so a definition may change
// just one of them. The colour is not part of a QFont; buildControls() puts it in the palette.
QFont fontFrom(const FontSpec& spec, const QFont& base)
{
    QFont font = base;
    if (!spec.name.empty())
        font.setFamily(QString::fromStdString(spec.name));
    if (spec.size > 0)
        font.setPointSize(spec.size);
    if (spec.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(spec.weight));
    return font;
}

namespace {

QColor qColor(const Color& color)
{
    return QColor(color.red, color.green, color.blue);
}

// Turns what the user does to the window's frame into events: closing it
// and activating it.
class WindowEvents : public QObject {
public:
    // The widget it watches is also its parent, so the filter is deleted along with that widget.
    WindowEvents(WindowImpl& window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            auto* widget = static_cast<QWidget*>(watched);
            // Set by Window::close(): the program has already closed the window, so Qt may go
            // ahead.
            if (widget->property("rtClosing").toBool())
                return false;
            // The widget stays open and the procedure decides: its accept loop gets CloseWindow
            // and may skip the default. Sent as a user event, it is dropped while the window is
            // blocked by a modal one.
            event->ignore();
            window_.enqueue(Event::CloseWindow, 0, true);
            return true;
        }
        // MDI children are left out because buildWindow() reports their activation through the
        // area's subWindowActivated signal.
        if (event->type() == QEvent::WindowActivate && !window_.subWindow)
            window_.enqueue(Event::GainFocus, 0, false);
        return false;
    }

private:
    WindowImpl& window_;
};

// A painted rectangle with optional fill and outline. Mouse events pass through it, so a box laid
// over or around other controls does not take their clicks.
class BoxWidget : public QWidget {
public:
    BoxWidget(std::optional<Color> fill, std::optional<Color> line, QWidget* parent)
        : QWidget(parent), fill_(fill), line_(line)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRect area = rect();
        if (line_) {
            painter.setPen(qColor(*line_));
            // An outline one pixel wide is drawn one pixel beyond the rectangle's width and
            // height. For a widget of 100 by 20 the rectangle becomes 99 by 19, so that the right
            // and bottom lines stay inside.
            area.adjust(0, 0, -1, -1);
        } else {
            // Without an outline the fill covers the whole widget.
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(fill_ ? QBrush(qColor(*fill_)) : QBrush(Qt::NoBrush));
        painter.drawRect(area);
    }

private:
    std::optional<Color> fill_;
    std::optional<Color> line_;
};

// Reads the character count from a string picture: "s30" gives 30. Any other form of picture
// counts as 20 characters. It sets both the longest input of an entry and its natural width.
int pictureWidth(const std::string& picture)
{
    static const QRegularExpression text("^[sS](\\d+)$");
    const auto match = text.match(QString::fromStdString(picture));
    return match.hasMatch() ? match.captured(1).toInt() : 20;
}

// Calls itself for submenus and passes nextEquate by reference, so numbers run down through the
// whole tree, each menu before its entries. A menu with two items followed by a second menu gets
// -1, -2, -3 and -4, if all have an equate.
void addMenuEntries(WindowImpl& window, QWidget* menu, const std::vector<MenuEntry>& entries,
                    int& nextEquate)
{
    for (const MenuEntry& entry : entries) {
        QAction* action = nullptr;
        const QString text = QString::fromStdString(entry.text);
        if (entry.kind == MenuEntry::Kind::Menu) {
            auto* submenu = new QMenu(text, menu);
            action = submenu->menuAction();
            menu->addAction(action);
            if (!entry.equate.empty())
                submenu->setObjectName(QString::fromStdString(entry.equate));
        } else if (entry.kind == MenuEntry::Kind::Separator) {
            action = new QAction(menu);
            action->setSeparator(true);
            menu->addAction(action);
        } else {
            action = new QAction(text, menu);
            menu->addAction(action);
        }
        action->setObjectName(QString::fromStdString(entry.equate));
        if (!entry.message.empty())
            action->setStatusTip(QString::fromStdString(entry.message));
        int equate = 0;
        // An entry without an equate uses up no number and is not recorded in menuItems, so
        // properties cannot reach it. If it is an item, it still sends Accepted, with field 0.
        if (!entry.equate.empty()) {
            equate = nextEquate--;
            // Keeps a pointer into the definition's entries, so that vector must not change while
            // the window lives.
            window.menuItems[equate] = {&entry, action};
            action->setProperty("equate", equate);
        }
        // Only plain items report Accepted; opening a submenu is no event for the procedure.
        if (entry.kind == MenuEntry::Kind::Item) {
            WindowImpl* target = &window;
            QObject::connect(action, &QAction::triggered, action,
                             [target, equate] { target->enqueue(Event::Accepted, equate, true); });
        }
        // This must follow the numbering above, so that the menu itself gets its number before its
        // entries do.
        if (entry.kind == MenuEntry::Kind::Menu)
            addMenuEntries(window, action->menu(), entry.entries, nextEquate);
    }
}

// Needs window.units, so buildFrame() sets the units first. A definition without sections gets no
// status bar from here.
void buildStatusBar(WindowImpl& window, QMainWindow* frame)
{
    const auto& sections = window.definition.statusBar;
    if (sections.empty())
        return;
    QStatusBar* bar = frame->statusBar();
    int number = 1;
    for (int width : sections) {
        auto* section = new QLabel(bar);
        section->setObjectName(QStringLiteral("StatusSection%1").arg(number++));
        section->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (width == DEFAULT) {
            // The first section's text is where a menu entry's message shows.
            bar->addWidget(section, 1);
        } else {
            // A section of fixed width is added as a permanent widget, which Qt keeps at the right
            // end and does not cover with temporary messages.
            section->setFixedWidth(window.units.across(width));
            bar->addPermanentWidget(section);
        }
    }
}

} // namespace

// The frame holds an MDI area as its central widget, and MDI children are later added to it by
// buildWindow(). The units come from the font and must be known before the status bar, size and
// position are worked out.
void buildFrame(WindowImpl& window)
{
    const WindowDefinition& definition = window.definition;
    installClipboardWatch();
    auto* frame = new QMainWindow;
    frame->setObjectName(QString::fromStdString(definition.label));
    window.font = definition.font ? fontFrom(*definition.font, QApplication::font()) : QApplication::font();
    window.units = DialogUnits::of(window.font);
    frame->setWindowTitle(QString::fromStdString(definition.title));
    window.mdiArea = new QMdiArea(frame);
    window.mdiArea->setObjectName("MdiArea");
    frame->setCentralWidget(window.mdiArea);
    // Menu equates count down from -1 to stay apart from the controls, which count up from 1; 0
    // means the window itself.
    int nextEquate = -1;
    addMenuEntries(window, frame->menuBar(), definition.menuBar, nextEquate);
    showHeadingFonts(*frame->menuBar());
    buildStatusBar(window, frame);
    frame->resize(window.units.across(definition.at.width), window.units.down(definition.at.height));
    frame->move(definition.at.x == DEFAULT ? 0 : window.units.across(definition.at.x),
                definition.at.y == DEFAULT ? 0 : window.units.down(definition.at.y));
    frame->installEventFilter(new WindowEvents(window, frame));
    window.frame = frame;
    window.top = frame;
    // The client is the MDI area. Controls defined on a frame become its children.
    window.client = frame->centralWidget();
}

// Builds one of two shapes: an MDI child inside the frame's area, or a separate dialog. Both set
// top, which is shown and deleted, and client, which is the parent of the controls.
void buildWindow(WindowImpl& window, QWidget* frameWidget)
{
    const WindowDefinition& definition = window.definition;
    window.font = definition.font ? fontFrom(*definition.font, QApplication::font()) : QApplication::font();
    window.units = DialogUnits::of(window.font);
    const QString title = QString::fromStdString(definition.title);
    const QSize size(window.units.across(definition.at.width), window.units.down(definition.at.height));

    if (definition.mdiChild) {
        // The Window constructor has already made sure that a frame is open, so the lookup is not
        // checked for null here.
        auto* area = applicationFrame()->mdiArea;
        auto* client = new QWidget;
        client->setObjectName(QString::fromStdString(definition.label));
        client->setFont(window.font);
        client->resize(size);
        // The user may shrink an MDI child to half its defined size: one of 200 by 100 stops at
        // 100 by 50.
        client->setMinimumSize(size / 2);
        auto* sub = area->addSubWindow(client);
        // Qt would otherwise delete the subwindow when it closes, but the WindowImpl owns it and
        // deletes it in its destructor.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWindowTitle(title);
        // The subwindow includes its title bar and borders, so it takes its size hint where that
        // is larger than the defined size.
        sub->resize(sub->sizeHint().expandedTo(size));
        sub->installEventFilter(new WindowEvents(window, sub));
        WindowImpl* target = &window;
        // The signal comes from the area for whichever child becomes active, and with null when
        // none is, so each window picks out its own. With sub as context the connection ends when
        // the subwindow is deleted.
        QObject::connect(area, &QMdiArea::subWindowActivated, sub, [target, sub](QMdiSubWindow* active) {
            if (active == sub)
                target->enqueue(Event::GainFocus, 0, false);
        });
        window.subWindow = sub;
        window.top = sub;
        window.client = client;
    } else {
        // A title and a close box: an ordinary window is closed, not sized.
        auto* top = new QWidget(frameWidget, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        top->setObjectName(QString::fromStdString(definition.label));
        top->setWindowTitle(title);
        top->setFont(window.font);
        top->setFixedSize(size);
        QPoint origin(0, 0);
        // Defined positions count from the top left corner of the frame's MDI area, or from the
        // screen's origin when no frame is open.
        if (WindowImpl* frame = applicationFrame())
            origin = frame->mdiArea->mapToGlobal(QPoint(0, 0));
        // One missing coordinate is enough to ignore both and centre the window over the frame. A
        // window of 200 by 100 over a frame centred at 500, 400 goes to 400, 350.
        if (definition.at.x == DEFAULT || definition.at.y == DEFAULT) {
            if (frameWidget)
                origin = frameWidget->geometry().center() - QPoint(size.width() / 2, size.height() / 2);
            top->move(origin);
        } else {
            top->move(origin + QPoint(window.units.across(definition.at.x), window.units.down(definition.at.y)));
        }
        top->installEventFilter(new WindowEvents(window, top));
        window.top = top;
        window.client = top;
    }
    // A timer of 0 means none, and open() and close() then find a null pointer. The timer is only
    // prepared here; open() starts it and close() stops it.
    if (definition.timer > 0) {
        window.timer = new QTimer(window.top);
        // The definition counts in hundredths of a second and Qt in milliseconds: 100 becomes
        // 1000, one second.
        window.timer->setInterval(definition.timer * 10);
        WindowImpl* target = &window;
        QObject::connect(window.timer, &QTimer::timeout, window.timer,
                         [target] { target->enqueue(Event::Timer, 0, false); });
    }
}

// Creates the controls in the order of their definitions, which fixes three things: their equates,
// counted from 1, which control a prompt labels, and the stacking, as later siblings lie on top. A
// box meant as background therefore has to come before what stands on it.
void buildControls(WindowImpl& window)
{
    int equate = 0;
    for (const ControlDefinition& control : window.definition.controls) {
        ++equate;
        // A control's font fills its gaps from the window's font, not from the application's.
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
            // For a display string the definition's text is a picture, which only gives the width,
            // so the label starts empty.
            auto* label = new QLabel(control.kind == ControlKind::DisplayString ? QString() : text,
                                     window.client);
            // Qt would otherwise guess the format and render text that looks like markup as rich
            // text.
            label->setTextFormat(Qt::PlainText);
            if (control.kind == ControlKind::FixedText)
                label->setText(QString(text).replace("&", "&&"));
            widget = label;
            break;
        }
        case ControlKind::Entry: {
            auto* entry = new QLineEdit(window.client);
            entry->setMaxLength(pictureWidth(control.text));
            widget = entry;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, window.client);
            button->setDefault(control.defaultButton);
            button->setAutoDefault(false);
            WindowImpl* target = &window;
            // The equate is captured by value, since the loop goes on counting after this button
            // is built.
            QObject::connect(button, &QPushButton::clicked, button,
                             [target, equate] { target->enqueue(Event::Accepted, equate, true); });
            widget = button;
            break;
        }
        case ControlKind::List:
            throw std::logic_error("list controls are not built yet");
        }
        widget->setObjectName(QString::fromStdString(control.equate));
        widget->setProperty("equate", equate);
        widget->setFont(font);
        if (control.font && control.font->color) {
            QPalette palette = widget->palette();
            // WindowText is the palette role in which labels draw their text.
            palette.setColor(QPalette::WindowText, qColor(*control.font->color));
            widget->setPalette(palette);
        }
        const QFontMetrics metrics(font);
        // Sizes are in units of the window's font, even when the control has its own. A defined
        // size of 0 is treated like DEFAULT, and width and height are filled in separately.
        int width = control.at.width == DEFAULT ? 0 : window.units.across(control.at.width);
        int height = control.at.height == DEFAULT ? 0 : window.units.down(control.at.height);
        if (width == 0 || height == 0) {
            QSize natural = widget->sizeHint();
            // The size hint knows nothing of the picture, so the width is worked out from it. With
            // an average character of 6 pixels, "s30" gives 6 * 30 + 8 = 188.
            if (control.kind == ControlKind::Entry || control.kind == ControlKind::DisplayString)
                natural.setWidth(metrics.averageCharWidth() * pictureWidth(control.text) + 8);
            if (width == 0)
                width = natural.width();
            if (height == 0)
                height = natural.height();
        }
        widget->setGeometry(window.units.across(control.at.x == DEFAULT ? 0 : control.at.x),
                            window.units.down(control.at.y == DEFAULT ? 0 : control.at.y), width, height);
        // Points into the definition's controls, which must therefore stay in place while the
        // window lives.
        window.controls[equate] = {&control, widget};
    }
    // A prompt's mnemonic leads to the control that follows it.
    for (auto& [number, control] : window.controls) {
        if (control.definition->kind != ControlKind::Prompt)
            continue;
        // The same rule of the next number as in Window::select(). A prompt that is the last
        // control gets no buddy.
        auto next = window.controls.find(number + 1);
        if (next != window.controls.end())
            static_cast<QLabel*>(control.widget.data())->setBuddy(next->second.widget);
    }
}

// Carries a value to the live widget or action, chosen by the sign of the equate. Without a
// matching target, or when the property does not apply to it, nothing happens here; Window::set()
// has stored the value anyway.
void WindowImpl::applyProperty(int equate, Property property, const PropertyValue& value)
{
    const int number = std::holds_alternative<int>(value) ? std::get<int>(value) : 0;
    // Both kinds of value are brought to text, and the branches below convert back where they need
    // a number. So 1 and "1" have the same effect, and text that is not a number counts as 0.
    const QString text = std::holds_alternative<std::string>(value)
                             ? QString::fromStdString(std::get<std::string>(value))
                             : QString::number(number);
    // Starts from the font in use, so that changing one attribute keeps the others. The last
    // branch takes whatever is not name or size as a weight, so it may only be called for the
    // three font properties.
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
    // For the window itself only the title can be changed on the widget.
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
    } else if (property == Property::Text) {
        // A box has no text and matches none of these types, so the value has no visible effect on
        // it.
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setText(text);
        else if (auto* entry = qobject_cast<QLineEdit*>(widget))
            entry->setText(text);
    } else if (property == Property::Width) {
        // The width is given in dialog units of the window, as in the definition, and the height
        // in pixels is kept.
        widget->resize(units.across(text.toInt()), widget->height());
    } else if (property == Property::Default) {
        if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setDefault(text.toInt() != 0);
    } else if (property == Property::Disabled) {
        // The property says disabled while Qt asks for enabled, so 0 enables and any other number
        // disables. Hidden is turned round in the same way.
        widget->setEnabled(text.toInt() == 0);
    } else if (property == Property::Hidden) {
        widget->setVisible(text.toInt() == 0);
    }
}

} // namespace rt
