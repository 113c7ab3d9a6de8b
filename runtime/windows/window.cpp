// Window instances: building, opening and closing, properties, redisplay
// and selection.

#include "runtime/windows/list_control.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <stdexcept>

namespace rt {

namespace {
bool isModalKind(const WindowImpl& window)
{
    return window.definition.kind == WindowKind::Window && !window.definition.mdiChild;
}

void activate(WindowImpl& window)
{
    if (window.subWindow) {
        window.subWindow->window()->activateWindow();
        // A window inside the frame that was the active one already is not
        // activated anew by the frame's area: it gains the focus all the same.
        const bool wasActive = window.mdiArea && window.mdiArea->activeSubWindow() == window.subWindow;
        if (window.mdiArea)
            window.mdiArea->setActiveSubWindow(window.subWindow);
        if (wasActive)
            window.enqueue(Event::GainFocus, 0, false);
    } else {
        window.top->activateWindow();
    }
}
} // namespace

Window::Window(const WindowDefinition& definition, std::vector<Binding> bindings)
    : impl_(std::make_unique<WindowImpl>(definition, scheduler::currentThread()))
{
    if (definition.kind == WindowKind::ApplicationFrame) {
        buildFrame(*impl_);
    } else {
        if (definition.mdiChild && (!applicationFrame() || !applicationFrame()->mdiArea))
            throw std::logic_error("an MDI child window needs an open application frame");
        buildWindow(*impl_);
    }
    buildControls(*impl_);
    bindControls(*impl_, bindings);
}

Window::~Window()
{
    close();
}

void Window::open()
{
    WindowImpl& w = *impl_;
    if (w.opened)
        return;
    w.opened = true;
    if (isModalKind(w))
        w.blockedByMe = blockThreadWindows(w.thread, &w);
    showBoundValues(w);
    if (w.definition.mdiChild) {
        if (w.subWindow) {
            w.subWindow->show();
            w.mdiArea = w.subWindow->mdiArea();
            // The definition's size is the size inside the window's frame.
            const QSize wanted(w.units.across(w.definition.at.width), w.units.down(w.definition.at.height));
            QCoreApplication::sendPostedEvents(w.subWindow, QEvent::LayoutRequest);
            if (w.client)
                w.subWindow->resize(w.subWindow->size() - w.client->size() + wanted);
            keepDefinedSize(*w.subWindow);
            growWhereRoom(*w.subWindow, openingSize(w.definition) - wanted);
            placeInsideArea(*w.subWindow);
        }
    } else if (w.top) {
        if (!w.frame)
            standOver(w.top, w.thread);
        else
            restoreFrameGeometry(w);
        w.top->show();
        w.top->raise();
        w.top->activateWindow();
    }
    if (w.timer)
        w.timer->start();
    w.enqueue(Event::OpenWindow, 0, false);
}

void Window::close()
{
    WindowImpl& w = *impl_;
    if (!w.opened || w.closed)
        return;
    w.closed = true;
    w.queue.clear();
    w.waiting = {};
    if (w.timer)
        w.timer->stop();
    const auto blocked = std::exchange(w.blockedByMe, {});
    unblockWindows(blocked);
    // As the platform would, the window the closed one stood over becomes
    // the active window again.
    if (!blocked.empty() && blocked.back()->top && isModalKind(w))
        activate(*blocked.back());
    if (w.top) {
        if (w.frame)
            keepFrameGeometry(w);
        w.top->setProperty("rtClosing", true);
        w.top->hide();
    }
    // A frame that waits for the other windows to close goes on closing.
    if (WindowImpl* frameWindow = applicationFrame()) {
        if (frameWindow != &w && frameWindow->closingDown) {
            bool othersLeft = false;
            for (WindowImpl* window : openWindows())
                if (window != frameWindow)
                    othersLeft = true;
            if (!othersLeft) {
                frameWindow->closingDown = false;
                frameWindow->enqueue(Event::CloseWindow, 0, false);
            }
        }
    }
}

bool Window::isOpen() const
{
    return impl_->opened && !impl_->closed;
}

void Window::display()
{
    WindowImpl& w = *impl_;
    ++w.redisplays;
    showBoundValues(w);
    if (w.top) {
        // A window of its own is painted now, not at the next turn of the
        // event loop, which a procedure running straight through may not
        // reach for a while. A window inside the frame is painted with the
        // frame's other windows when its procedure next waits, which it does
        // after every event: painting the whole frame at every redisplay
        // would cost far more than the redisplay itself.
        if (w.definition.mdiChild)
            w.top->update();
        else if (QWidget* shown = w.top->window(); shown->isVisible())
            QCoreApplication::sendPostedEvents(shown, QEvent::UpdateRequest);
    }
}

void Window::select(int equate)
{
    WindowImpl& w = *impl_;
    auto found = w.controls.find(equate);
    if (found == w.controls.end() || !found->second.widget)
        return;
    QWidget* target = found->second.widget;
    // Selecting a prompt selects the control it labels.
    if (found->second.definition->kind == ControlKind::Prompt) {
        auto next = w.controls.find(equate + 1);
        if (next != w.controls.end() && next->second.widget)
            target = next->second.widget;
    }
    if (target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::OtherFocusReason);
}

void Window::withdraw(int equate)
{
    set(equate, Property::Hidden, 1);
    set(equate, Property::Disabled, 1);
}

int Window::selectedRow(int equate) const
{
    const ListControl* list = listOf(*impl_, equate);
    return list ? list->selectedRow() : 0;
}

void Window::select(int equate, int row)
{
    if (ListControl* list = listOf(*impl_, equate))
        list->selectRow(row);
}

void Window::alert(int equate, int keyCode)
{
    if (ListControl* list = listOf(*impl_, equate))
        list->alert(keyCode);
}

void Window::acceptAll()
{
    acceptEntries(*impl_);
    impl_->enqueue(Event::Completed, 0, false);
}

void Window::set(int equate, Property property, PropertyValue value)
{
    impl_->properties[{equate, property}] = value;
    impl_->applyProperty(equate, property, value);
}

PropertyValue Window::get(int equate, Property property) const
{
    const WindowImpl& w = *impl_;
    // A list's thumb and rows are what the list has now.
    if (const ListControl* list = listOf(w, equate)) {
        if (property == Property::Thumb)
            return list->thumb();
        if (property == Property::VisibleRows)
            return list->visibleRows();
    }
    auto stored = w.properties.find({equate, property});
    if (stored != w.properties.end())
        return stored->second;
    // Not set at run time: what the definition says.
    const std::optional<FontSpec>* font = &w.definition.font;
    std::string text = w.definition.title;
    if (equate > 0) {
        auto control = w.controls.find(equate);
        if (control != w.controls.end()) {
            font = &control->second.definition->font;
            text = control->second.definition->text;
        }
    } else if (equate < 0) {
        auto item = w.menuItems.find(equate);
        static const std::optional<FontSpec> none;
        font = &none;
        if (item != w.menuItems.end())
            text = item->second.definition->text;
    }
    switch (property) {
    case Property::Text:
        return text;
    case Property::FontName:
        return *font ? (*font)->name : std::string();
    case Property::FontSize:
        return *font ? (*font)->size : 0;
    case Property::FontWeight:
        return *font ? (*font)->weight : 0;
    default:
        return 0;
    }
}

int Window::getInt(int equate, Property property) const
{
    const PropertyValue value = get(equate, property);
    if (const int* number = std::get_if<int>(&value))
        return *number;
    try {
        return std::stoi(std::get<std::string>(value));
    } catch (const std::exception&) {
        return 0;
    }
}

std::string Window::getText(int equate, Property property) const
{
    const PropertyValue value = get(equate, property);
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    return std::to_string(std::get<int>(value));
}

} // namespace rt
