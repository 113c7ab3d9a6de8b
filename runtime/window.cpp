// Window instances: opening and closing, the event queue and the accept
// loop with its end-of-iteration step, per-thread modality.

#include "runtime/window.h"
#include "runtime/scheduler.h"
#include "runtime/window_impl.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace rt {

namespace {
// Open and unopened windows alike stand here in order of construction: the WindowImpl constructor
// appends and the destructor erases. The pointers do not own their windows.
std::vector<WindowImpl*>& registry()
{
    static std::vector<WindowImpl*> windows;
    return windows;
}

// Only these windows block the others of their thread while open. The application frame and MDI
// child windows leave the rest usable.
bool isModalKind(const WindowImpl& window)
{
    return window.definition.kind == WindowKind::Window && !window.definition.mdiChild;
}

// An MDI child cannot be activated by the platform on its own: first the top-level window around
// it is activated, then the child within its area.
void activate(WindowImpl& window)
{
    if (window.subWindow) {
        window.subWindow->window()->activateWindow();
        if (window.mdiArea)
            window.mdiArea->setActiveSubWindow(window.subWindow);
    } else {
        window.top->activateWindow();
    }
}
} // namespace

// Returns a snapshot, so callers can loop over it while windows change state. A window counts from
// open() until close() marks it closed, even if its object lives on.
std::vector<WindowImpl*> openWindows()
{
    std::vector<WindowImpl*> open;
    for (WindowImpl* window : registry())
        if (window->opened && !window->closed)
            open.push_back(window);
    return open;
}

// A frame that is built but not yet opened, or already closed, is not found, so callers must
// handle null.
WindowImpl* applicationFrame()
{
    for (WindowImpl* window : openWindows())
        if (window->definition.kind == WindowKind::ApplicationFrame)
            return window;
    return nullptr;
}

// Returns exactly the windows it blocked, in order of construction. The caller keeps that list so
// that unblockWindows() later takes back one block from each, and close() uses its last entry as
// the window to activate.
std::vector<WindowImpl*> blockThreadWindows(int thread, const WindowImpl* except)
{
    std::vector<WindowImpl*> blocked;
    for (WindowImpl* window : openWindows()) {
        if (window->thread == thread && window != except) {
            window->block();
            blocked.push_back(window);
        }
    }
    return blocked;
}

// A window may have been destroyed while the list was kept, so each pointer is looked up in the
// registry before it is used.
void unblockWindows(const std::vector<WindowImpl*>& windows)
{
    auto& all = registry();
    for (WindowImpl* window : windows)
        if (std::find(all.begin(), all.end(), window) != all.end())
            window->unblock();
}

// The loop does not stop at the first match, so the thread's most recently constructed open window
// wins. A thread with none falls back to the frame, and without a frame the result is null.
QWidget* parentForThread(int thread)
{
    QWidget* best = nullptr;
    for (WindowImpl* window : openWindows())
        if (window->thread == thread && window->top)
            best = window->top;
    if (!best) {
        if (WindowImpl* frame = applicationFrame())
            best = frame->top;
    }
    return best;
}

WindowImpl::WindowImpl(const WindowDefinition& definition_, int thread_)
    : definition(definition_), thread(thread_)
{
    registry().push_back(this);
}

// Leaving the registry comes first, so that no lookup finds a half-destroyed window. Deleting the
// top widget also deletes its Qt children: controls, timer and event filter.
WindowImpl::~WindowImpl()
{
    std::erase(registry(), this);
    unblockWindows(blockedByMe);
    if (top)
        delete top.data();
}

// Blocks are counted, since several modal windows can cover the same one. With two of them the
// count is 2, and closing one leaves 1, so the window stays disabled. For a frame only the menu
// bar is disabled, because disabling its client would also disable the MDI children inside, which
// may belong to other threads.
void WindowImpl::block()
{
    if (blocked++ > 0)
        return;
    if (frame)
        frame->menuBar()->setEnabled(false);
    else if (client)
        client->setEnabled(false);
}

void WindowImpl::unblock()
{
    // An unblock without a matching block is ignored, so the count cannot drop below zero.
    if (blocked == 0 || --blocked > 0)
        return;
    if (frame)
        frame->menuBar()->setEnabled(true);
    else if (client)
        client->setEnabled(true);
}

// A blocked window drops what the user does but still takes events from the program, such as
// CloseDown or a timer. A closed window takes nothing.
void WindowImpl::enqueue(Event event, int equate, bool fromUser)
{
    if (closed || (fromUser && blocked > 0))
        return;
    // Like a timer of the platform, timer events do not pile up.
    if (event == Event::Timer)
        for (const Pending& pending : queue)
            if (pending.event == Event::Timer)
                return;
    queue.push_back({event, equate});
    wakeIfWaiting();
}

bool WindowImpl::wakeIfWaiting()
{
    if (!waiting || queue.empty())
        return false;
    // The handle is cleared before the resume is scheduled. A second event arriving before the
    // procedure runs then finds nobody waiting and is only queued, so the coroutine is not resumed
    // twice.
    auto handle = std::exchange(waiting, {});
    scheduler::resumeLater(thread, handle);
    return true;
}

// Carries out the default action of the event just handled. It runs at the start of the next
// accept(), which gives the loop body the chance to call skipDefault() first.
void WindowImpl::endIteration()
{
    // The first accept() has no event behind it, so there is nothing to finish.
    if (!iterating)
        return;
    iterating = false;
    const bool skipped = std::exchange(skip, false);
    const Event event = currentEvent;
    if (skipped) {
        // A window that keeps itself open on close-down keeps the frame open.
        if (event == Event::CloseDown)
            if (WindowImpl* frameWindow = applicationFrame())
                frameWindow->closingDown = false;
        return;
    }
    switch (event) {
    case Event::CloseWindow:
    case Event::CloseDown:
        if (definition.kind == WindowKind::ApplicationFrame) {
            // With two other windows open, the frame's first CloseWindow only queues CloseDown to
            // both. When the second one closes, Window::close() sends the frame a new CloseWindow,
            // which finds no others here and ends the loop.
            std::vector<WindowImpl*> others;
            for (WindowImpl* window : openWindows())
                if (window != this)
                    others.push_back(window);
            if (others.empty()) {
                loopOver = true;
            } else {
                // Every other window is asked to close first; the frame
                // closes once the last of them has gone.
                closingDown = true;
                for (WindowImpl* window : others)
                    window->enqueue(Event::CloseDown, 0, false);
            }
        } else {
            loopOver = true;
        }
        break;
    case Event::Accepted: {
        // Menu equates are negative and control equates positive, so a button's Accepted finds no
        // entry here and has no standard action.
        auto item = menuItems.find(currentField);
        if (item != menuItems.end() && item->second.definition->action != StandardAction::None)
            performStandardAction(item->second.definition->action, *this);
        break;
    }
    default:
        break;
    }
}

// When the loop has ended, the coroutine does not suspend at all and await_resume() returns false
// at once.
bool Window::AcceptAwaiter::await_ready()
{
    window_.endIteration();
    return window_.loopOver || window_.closed;
}

void Window::AcceptAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    // The handle must be stored before the wake-up, which does nothing while nobody waits.
    window_.waiting = waiting;
    // Even an event that is already queued is taken at the next turn of the
    // event loop, so that the screen and other threads are served between.
    window_.wakeIfWaiting();
}

// Takes one event per iteration and makes it current for event() and field(). The result is the
// loop condition: false means the loop is over.
bool Window::AcceptAwaiter::await_resume()
{
    if (window_.loopOver || window_.closed || window_.queue.empty())
        return false;
    const auto next = window_.queue.front();
    window_.queue.pop_front();
    window_.currentEvent = next.event;
    window_.currentField = next.equate;
    window_.iterating = true;
    // A skipDefault() called outside an iteration is forgotten here and cannot affect the new
    // event.
    window_.skip = false;
    return true;
}

// The window belongs to the procedure thread that constructs it, and its events resume that
// thread. If building throws, impl_ is destroyed and the window leaves the registry again.
Window::Window(const WindowDefinition& definition)
    : impl_(std::make_unique<WindowImpl>(definition, scheduler::currentThread()))
{
    if (definition.kind == WindowKind::ApplicationFrame) {
        buildFrame(*impl_);
    } else {
        WindowImpl* frameWindow = applicationFrame();
        if (definition.mdiChild && !frameWindow)
            throw std::logic_error("an MDI child window needs an open application frame");
        buildWindow(*impl_, frameWindow ? frameWindow->top.data() : nullptr);
    }
    buildControls(*impl_);
}

Window::~Window()
{
    close();
}

// Works once: opened stays set after close(), so a closed window cannot be opened again.
void Window::open()
{
    WindowImpl& w = *impl_;
    if (w.opened)
        return;
    w.opened = true;
    // The window already counts as open here, so it must be excepted or it would block itself.
    if (isModalKind(w))
        w.blockedByMe = blockThreadWindows(w.thread, &w);
    if (w.subWindow) {
        w.subWindow->show();
        w.mdiArea = w.subWindow->mdiArea();
    } else {
        w.top->show();
        w.top->raise();
        w.top->activateWindow();
    }
    if (w.timer)
        w.timer->start();
    w.enqueue(Event::OpenWindow, 0, false);
}

// Safe to repeat, as the destructor also calls it. Marking the window closed comes first, so that
// the open-window lookups below leave it out and late events are dropped.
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
        // Tells the event filter to let a close event through from now on instead of turning it
        // into CloseWindow.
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

Window::AcceptAwaiter Window::accept()
{
    return AcceptAwaiter(*impl_);
}

Event Window::event() const
{
    return impl_->currentEvent;
}

int Window::field() const
{
    return impl_->currentField;
}

// Holds for the current event only and must be called before the next accept().
void Window::skipDefault()
{
    impl_->skip = true;
}

void Window::post(Event event, int equate)
{
    impl_->enqueue(event, equate, false);
}

// Only schedules a repaint; Qt draws when control returns to the event loop. The running count is
// put on the widget as a property.
void Window::display()
{
    WindowImpl& w = *impl_;
    ++w.redisplays;
    if (w.top) {
        w.top->setProperty("rtRedisplays", w.redisplays);
        w.top->update();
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
        // Controls are numbered in order of definition, so the labelled control is the next
        // number: selecting prompt 3 focuses control 4.
        auto next = w.controls.find(equate + 1);
        if (next != w.controls.end() && next->second.widget)
            target = next->second.widget;
    }
    if (target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::OtherFocusReason);
}

void Window::set(int equate, Property property, PropertyValue value)
{
    // Stored even when there is no widget or the property has no effect on it, so get() returns
    // what was last set.
    impl_->properties[{equate, property}] = value;
    impl_->applyProperty(equate, property, value);
}

// Equate 0 is the window, positive numbers are controls and negative ones menu entries. An unknown
// equate falls back to the window's title as its text.
PropertyValue Window::get(int equate, Property property) const
{
    const WindowImpl& w = *impl_;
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
        // Static because font still points to it after this block ends. Menu entries have no font
        // of their own, so their font properties read as empty or 0.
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

// A stored string is parsed from its start: "12" gives 12, while text without a leading number or
// out of range gives 0.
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
